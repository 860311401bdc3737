// The CLIPBOARD selection. A thread of its own owns the selection for this program and answers other
// programs' requests from the content; declaring types makes the thread take (or keep) the selection first,
// so a paste chord posted right after finds this program's content.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/diagnostics.h"
#include "platform/pasteboard.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include <X11/Xatom.h>
#include "x11_connection.h"

namespace platform {

namespace {

class X11Pasteboard : public Pasteboard {
  public:
    X11Pasteboard(std::unique_ptr<X11Connection> conn, int wakeRead, int wakeWrite);
    ~X11Pasteboard() override;

    long declareTypes(const std::vector<std::string>& types) override;
    bool setData(const Bytes& data, const std::string& type) override { return memory_.setData(data, type); }
    std::vector<std::string> types() const override { return memory_.types(); }
    std::optional<Bytes> dataForType(const std::string& type) const override {
        return memory_.dataForType(type);
    }
    long changeCount() const override { return memory_.changeCount(); }

  private:
    void run();
    void takeOwnership();
    void serve(const XSelectionRequestEvent& req);
    bool reply(Window requestor, Atom property, Atom target);

    std::unique_ptr<X11Connection> conn_;
    Display* dpy_;
    Window window_;
    Atom clipboard_, targets_, timestamp_, utf8_, text_, string_, textPlainUtf8_, textPlain_, png_, tiff_,
        stamp_;
    int wakeRead_, wakeWrite_;
    MemoryPasteboard memory_;

    std::mutex mu_;
    std::condition_variable cv_;
    long wantedGeneration_ = 0;      // guarded by mu_
    long ownedGeneration_ = 0;       // guarded by mu_
    bool ownedOk_ = false;           // guarded by mu_: the last taking succeeded
    bool stop_ = false;              // guarded by mu_
    bool threadDone_ = false;        // guarded by mu_
    Time ownedSince_ = CurrentTime;  // thread only
    std::thread thread_;
};

X11Pasteboard::X11Pasteboard(std::unique_ptr<X11Connection> conn, int wakeRead, int wakeWrite)
    : conn_(std::move(conn)), dpy_(conn_->display()), wakeRead_(wakeRead), wakeWrite_(wakeWrite) {
    window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(dpy_, window_, PropertyChangeMask);
    clipboard_ = conn_->atom("CLIPBOARD");
    targets_ = conn_->atom("TARGETS");
    timestamp_ = conn_->atom("TIMESTAMP");
    utf8_ = conn_->atom("UTF8_STRING");
    text_ = conn_->atom("TEXT");
    string_ = XA_STRING;
    textPlainUtf8_ = conn_->atom("text/plain;charset=utf-8");
    textPlain_ = conn_->atom("text/plain");
    png_ = conn_->atom("image/png");
    tiff_ = conn_->atom("image/tiff");
    stamp_ = conn_->atom("HWR_PASTEBOARD_TIME");
    XFlush(dpy_);
    thread_ = std::thread([this] { run(); });
}

X11Pasteboard::~X11Pasteboard() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
    }
    char c = 'q';
    (void)!write(wakeWrite_, &c, 1);
    thread_.join();
    close(wakeRead_);
    close(wakeWrite_);
    if (conn_->isAlive()) XDestroyWindow(dpy_, window_);
}

long X11Pasteboard::declareTypes(const std::vector<std::string>& types) {
    long count = memory_.declareTypes(types);
    std::unique_lock<std::mutex> lock(mu_);
    long generation = ++wantedGeneration_;
    char c = 'o';
    (void)!write(wakeWrite_, &c, 1);
    bool answered = cv_.wait_for(lock, std::chrono::seconds(2),
                                 [&] { return ownedGeneration_ >= generation || threadDone_; });
    if (!answered || ownedGeneration_ < generation || !ownedOk_)
        reportDiagnostic("The clipboard could not be taken; other programs may paste something else.");
    return count;
}

void X11Pasteboard::takeOwnership() {
    // A real server time for the selection (ICCCM): the time of a property change on our own window. Waited
    // for without blocking, so a server that goes away cannot hold the thread.
    ownedSince_ = CurrentTime;
    XChangeProperty(dpy_, window_, stamp_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XFlush(dpy_);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    Time stamp = CurrentTime;
    while (conn_->isAlive() && stamp == CurrentTime) {
        XEvent ev;
        if (XCheckWindowEvent(dpy_, window_, PropertyChangeMask, &ev)) {
            if (ev.xproperty.atom == stamp_) stamp = ev.xproperty.time;
            continue;
        }
        if (std::chrono::steady_clock::now() >= until) return;
        pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, 20);
    }
    if (!conn_->isAlive()) return;
    XSetSelectionOwner(dpy_, clipboard_, window_, stamp);
    if (XGetSelectionOwner(dpy_, clipboard_) == window_) ownedSince_ = stamp;
}

void X11Pasteboard::run() {
    while (conn_->isAlive()) {
        long wanted, owned;
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (stop_) break;
            wanted = wantedGeneration_;
            owned = ownedGeneration_;
        }
        if (wanted > owned) {
            // Taken anew for every new content, even when still the owner: clipboard managers watch
            // ownership changes to learn of new content.
            takeOwnership();
            std::lock_guard<std::mutex> lock(mu_);
            ownedGeneration_ = wanted;
            ownedOk_ = ownedSince_ != CurrentTime;
            cv_.notify_all();
        }
        while (conn_->isAlive() && XPending(dpy_) > 0) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
            if (ev.type == SelectionRequest) {
                serve(ev.xselectionrequest);
            } else if (ev.type == SelectionClear && ev.xselectionclear.selection == clipboard_) {
                ownedSince_ = CurrentTime;  // another program took the clipboard; requests are refused now
            }
        }
        pollfd fds[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (poll(fds, 2, 1000) > 0 && (fds[1].revents & POLLIN)) {
            char buf[64];
            (void)!read(wakeRead_, buf, sizeof buf);
        }
    }
    std::lock_guard<std::mutex> lock(mu_);
    threadDone_ = true;
    cv_.notify_all();
}

bool X11Pasteboard::reply(Window requestor, Atom property, Atom target) {
    long maxUnits = XExtendedMaxRequestSize(dpy_);
    if (maxUnits == 0) maxUnits = XMaxRequestSize(dpy_);
    const std::size_t maxBytes = static_cast<std::size_t>(maxUnits) * 4 - 64;

    if (target == targets_) {
        std::vector<Atom> list{targets_, timestamp_};
        auto text = memory_.stringForType();
        if (text) {
            list.insert(list.end(), {utf8_, textPlainUtf8_, text_});
            bool ascii = true;
            for (unsigned char c : *text)
                ascii = ascii && c < 0x80;
            if (ascii) list.insert(list.end(), {string_, textPlain_});
        }
        if (memory_.dataForType(kPasteboardTypePNG)) list.push_back(png_);
        if (memory_.dataForType(kPasteboardTypeTIFF)) list.push_back(tiff_);
        XChangeProperty(dpy_, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
        return true;
    }
    if (target == timestamp_) {
        long t = static_cast<long>(ownedSince_);
        XChangeProperty(dpy_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&t), 1);
        return true;
    }
    std::optional<Bytes> data;
    Atom type = target;
    if (target == utf8_ || target == textPlainUtf8_ || target == text_) {
        data = memory_.dataForType(kPasteboardTypeString);
        if (target == text_) type = utf8_;
    } else if (target == string_ || target == textPlain_) {
        data = memory_.dataForType(kPasteboardTypeString);
        if (data)
            for (unsigned char c : *data)
                if (c >= 0x80) return false;  // not Latin-1 text as it stands
    } else if (target == png_) {
        data = memory_.dataForType(kPasteboardTypePNG);
    } else if (target == tiff_) {
        data = memory_.dataForType(kPasteboardTypeTIFF);
    }
    if (!data) return false;
    if (data->size() > maxBytes) {
        reportDiagnostic(
            "The clipboard content is too large to hand over in one piece; the paste is refused.");
        return false;
    }
    XChangeProperty(dpy_, requestor, property, type, 8, PropModeReplace, data->data(),
                    static_cast<int>(data->size()));
    return true;
}

void X11Pasteboard::serve(const XSelectionRequestEvent& req) {
    XEvent out{};
    out.xselection.type = SelectionNotify;
    out.xselection.display = req.display;
    out.xselection.requestor = req.requestor;
    out.xselection.selection = req.selection;
    out.xselection.target = req.target;
    out.xselection.time = req.time;
    out.xselection.property = None;
    Atom property = req.property != None ? req.property : req.target;  // obsolete clients name no property
    bool current = req.selection == clipboard_ && ownedSince_ != CurrentTime &&
                   (req.time == CurrentTime || req.time >= ownedSince_);
    if (current && reply(req.requestor, property, req.target)) out.xselection.property = property;
    XSendEvent(dpy_, req.requestor, False, NoEventMask, &out);
    XFlush(dpy_);
}

}  // namespace

std::shared_ptr<Pasteboard> makeX11Pasteboard(NSErrorPtr* error) {
    auto conn = X11Connection::open(error);
    if (!conn) return nullptr;
    int fds[2];
    if (pipe(fds) != 0) {
        if (error) *error = x11Error("cannot make the clipboard thread's wake-up pipe");
        return nullptr;
    }
    return std::make_shared<X11Pasteboard>(std::move(conn), fds[0], fds[1]);
}

}  // namespace platform
