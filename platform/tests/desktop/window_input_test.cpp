// Hit-testing and the desktop's pointer and keys on the window model, without a desktop: what a point of a
// window's picture hits must be what is drawn there, and clicks, rows, typing, the wheel and hovering must
// reach the views a person would reach. Also what the model tells a window presenter.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/button.h"
#include "platform/menu.h"
#include "platform/scroll_view.h"
#include "platform/status_bar.h"
#include "platform/table_view.h"
#include "platform/text_field.h"
#include "platform/window.h"
#include "platform/window_input.h"
#include "platform/window_presenter.h"
#include "test_views.h"

using namespace platform;
using desktoptest::FillView;

namespace {

// A tree with every kind of step between coordinate systems: ordinary and flipped views inside each other,
// and a scroll view scrolled part way into its (flipped) document.
struct Tree {
    static Pixel pixel(double r, double g, double b) {
        auto c = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
        return {c(r), c(g), c(b), 255};
    }
    WindowPtr window = Window::make({0, 0, 200, 150});
    std::map<std::string, Pixel> colours;

    std::shared_ptr<FillView> add(View& parent, const char* id, Rect frame, double r, double g, double b) {
        auto v = std::make_shared<FillView>(frame, Color::rgb(r, g, b));
        v->setIdentifier(id);
        parent.addSubview(v);
        colours[id] = pixel(r, g, b);
        return v;
    }

    Tree() {
        window->setBackgroundColor(Color::white());
        View& c = window->contentView();
        auto ordinary = add(c, "ordinary", {10, 10, 80, 60}, 1, 0, 0);
        add(*ordinary, "ordinary.low", {5, 5, 20, 10}, 0, 1, 0);
        auto flipped = add(c, "flipped", {100, 10, 90, 80}, 0, 0, 1);
        flipped->setFlipped(true);
        add(*flipped, "flipped.top", {5, 5, 30, 20}, 1, 1, 0);
        auto inner = add(*flipped, "flipped.inner", {40, 30, 40, 40}, 0, 1, 1);  // ordinary again
        add(*inner, "flipped.inner.low", {0, 0, 40, 8}, 1, 0, 1);
        auto scroll = std::make_shared<ScrollView>(Rect{10, 100, 80, 40});
        scroll->setDrawsBackground(false);
        c.addSubview(scroll);
        auto document = std::make_shared<FillView>(Rect{0, 0, 200, 100}, Color::rgb(0.5, 0.5, 0.5));
        document->setFlipped(true);
        document->setIdentifier("document");
        colours["document"] = pixel(0.5, 0.5, 0.5);
        scroll->setDocumentView(document);
        add(*document, "document.item", {50, 20, 30, 10}, 0, 0.5, 0);
        scroll->scrollToPoint({40, 15});
    }
};

}  // namespace

TEST(HitTesting, WhatAPointHitsIsWhatIsDrawnThere) {
    Tree tree;
    ImagePtr picture = tree.window->renderImage();
    std::map<std::string, int> seen;
    for (int y = 0; y < 150; y += 3) {
        for (int x = 0; x < 200; x += 3) {
            Point p{x + 0.5, y + 0.5};
            Point local;
            View* hit = tree.window->hitTest(p, &local);
            ASSERT_NE(hit, nullptr);
            Pixel drawn = picture->pixelAt(x, y);
            const std::string& id = hit->identifier();
            if (id.empty()) {
                // The content view or the scroll view's own (transparent) area.
                EXPECT_EQ(drawn, desktoptest::kWhite) << x << "," << y;
                continue;
            }
            ++seen[id];
            EXPECT_EQ(drawn, tree.colours[id]) << id << " at " << x << "," << y;
            // The local point lies in the view's bounds, and leads back to the same point of the picture.
            EXPECT_TRUE(hit->bounds().contains(local)) << id;
            Point back = hit->convertToWindowPicture(local);
            EXPECT_NEAR(back.x, p.x, 1e-9) << id;
            EXPECT_NEAR(back.y, p.y, 1e-9) << id;
            Point again = hit->convertFromWindowPicture(p);
            EXPECT_NEAR(again.x, local.x, 1e-9) << id;
            EXPECT_NEAR(again.y, local.y, 1e-9) << id;
        }
    }
    EXPECT_EQ(seen.size(), tree.colours.size());  // every view was found somewhere
    EXPECT_EQ(tree.window->hitTest({-1, 5}), nullptr);
    EXPECT_EQ(tree.window->hitTest({200, 5}), nullptr);
}

TEST(HitTesting, HiddenViewsAreLookedThrough) {
    Tree tree;
    View* low = tree.window->contentView().findViewWithIdentifier("ordinary.low");
    // "ordinary.low" fills y 5..15 of "ordinary" (frame from y 10), so rows 125..134 of the picture.
    Point p{20, 130};
    EXPECT_EQ(tree.window->hitTest(p), low);
    low->setHidden(true);
    EXPECT_EQ(tree.window->hitTest(p)->identifier(), "ordinary");
}

namespace {

struct Panel {
    WindowPtr window = Window::make({0, 0, 300, 200});
    std::shared_ptr<Button> button = std::make_shared<Button>(Rect{10, 150, 80, 30}, "Send");
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{10, 100, 150, 24});
    std::shared_ptr<TextField> label = TextField::label({170, 100, 100, 24}, "label");
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{10, 10, 150, 80});
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect{170, 10, 120, 80});
    std::shared_ptr<View> document = std::make_shared<View>(Rect{0, 0, 400, 300});
    int clicks = 0, returns = 0, selections = 0;

    struct Rows : TableViewDataSource {
        long numberOfRows(const TableView&) override { return 3; }
        Value objectValue(const TableView&, const std::string&, long row) override {
            return std::string("row ") + std::to_string(row);
        }
    } rows;

    Panel() {
        View& c = window->contentView();
        for (ViewPtr v : std::initializer_list<ViewPtr>{button, field, label, table, scroll})
            c.addSubview(v);
        button->setAction([this](Control&) { ++clicks; });
        field->setAction([this](Control&) { ++returns; });
        table->addColumn({"text", "Text", 150, false});
        table->setDataSource(&rows);
        table->reloadData();
        table->setAction([this](Control&) { ++selections; });
        scroll->setDocumentView(document);
    }
    // The centre of a view of the content view, in the picture.
    Point centre(const View& v) const {
        return {v.frame().minX() + v.frame().width() / 2, 200 - v.frame().minY() - v.frame().height() / 2};
    }
};

// Counts the pointer passing in and out.
class HoverView : public View {
  public:
    using View::View;
    void mouseEntered() override { ++entered; }
    void mouseExited() override { ++exited; }
    int entered = 0, exited = 0;
};

}  // namespace

TEST(WindowInput, APressAndReleaseOnTheSameButtonClicksIt) {
    Panel panel;
    WindowInput input(*panel.window);
    Point on = panel.centre(*panel.button), off{200, 20};
    input.pointerPressed(on);
    EXPECT_EQ(panel.clicks, 0);  // a press alone is no click
    input.pointerReleased(on);
    EXPECT_EQ(panel.clicks, 1);
    // Slid off before the release, or pressed elsewhere and released on it: no click.
    input.pointerPressed(on);
    input.pointerReleased(off);
    input.pointerPressed(off);
    input.pointerReleased(on);
    input.pointerReleased(on);  // a release with no press
    EXPECT_EQ(panel.clicks, 1);
    panel.button->setEnabled(false);
    input.pointerPressed(on);
    input.pointerReleased(on);
    EXPECT_EQ(panel.clicks, 1);
    // A button that goes away between press and release is forgotten.
    panel.button->setEnabled(true);
    input.pointerPressed(on);
    panel.button->removeFromSuperview();
    panel.button.reset();
    input.pointerReleased(on);
    EXPECT_EQ(panel.clicks, 1);
}

TEST(WindowInput, APressOnARowSelectsIt) {
    Panel panel;
    WindowInput input(*panel.window);
    const Rect f = panel.table->frame();
    const double top = 200 - f.maxY();  // the table's top row in the picture
    struct Case {
        double y;  // from the table's top
        long row;
        int selections;
    };
    for (const Case& c : {Case{5, 0, 1}, Case{25, 1, 2}, Case{59.5, 2, 3}, Case{70, 2, 3}}) {
        input.pointerPressed({f.minX() + 10, top + c.y});
        input.pointerReleased({f.minX() + 10, top + c.y});
        EXPECT_EQ(panel.table->selectedRow(), c.row) << c.y;
        EXPECT_EQ(panel.selections, c.selections) << c.y;  // below the last row nothing is selected
    }
}

TEST(WindowInput, TypingGoesToTheEditableFieldLastPressed) {
    Panel panel;
    WindowInput input(*panel.window);
    int changes = 0;
    panel.field->setTextDidChangeHandler([&](TextField&) { ++changes; });
    EXPECT_FALSE(input.keyTyped(WindowInput::Key::Text, "a"));  // no field has the keys yet
    input.pointerPressed(panel.centre(*panel.field));
    input.pointerReleased(panel.centre(*panel.field));
    ASSERT_EQ(input.focusedField(), panel.field.get());
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::Text, "a"));
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::Text, "字"));
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::Text, "b"));
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::Backspace));
    EXPECT_EQ(panel.field->stringValue(), "a字");
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::Backspace));  // a whole character, not one byte of it
    EXPECT_EQ(panel.field->stringValue(), "a");
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::Return));
    EXPECT_EQ(panel.returns, 1);
    // A label takes no keys, and pressing it takes them from the field.
    input.pointerPressed(panel.centre(*panel.label));
    EXPECT_EQ(input.focusedField(), nullptr);
    EXPECT_FALSE(input.keyTyped(WindowInput::Key::Text, "x"));
    EXPECT_EQ(panel.label->stringValue(), "label");
    // A field taken out of the window keeps no keys.
    input.pointerPressed(panel.centre(*panel.field));
    panel.field->removeFromSuperview();
    EXPECT_FALSE(input.keyTyped(WindowInput::Key::Text, "x"));
    EXPECT_EQ(panel.field->stringValue(), "a");
}

TEST(WindowInput, SelectAllPasteCutAndCopyEditTheFocusedFieldAsAPersonExpects) {
    Panel panel;
    WindowInput input(*panel.window);
    EXPECT_FALSE(input.insertText("x"));  // no field has the keys
    EXPECT_FALSE(input.keyTyped(WindowInput::Key::SelectAll));
    input.pointerPressed(panel.centre(*panel.field));
    input.pointerReleased(panel.centre(*panel.field));
    ASSERT_EQ(input.focusedField(), panel.field.get());
    EXPECT_FALSE(input.keyTyped(WindowInput::Key::SelectAll));  // nothing to select
    // A paste goes where typing goes; a one-line field takes line breaks as spaces, a trailing one not at
    // all.
    EXPECT_TRUE(input.insertText("東京\n2024\r\n"));
    EXPECT_EQ(panel.field->stringValue(), "東京 2024");
    EXPECT_FALSE(input.selectedText());  // nothing is selected: a copy takes nothing
    EXPECT_FALSE(input.cutSelection());
    // Select-all: a copy takes the whole text and leaves it; typing replaces it.
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::SelectAll));
    EXPECT_TRUE(panel.field->isAllSelected());
    EXPECT_EQ(input.selectedText(), "東京 2024");
    EXPECT_EQ(panel.field->stringValue(), "東京 2024");
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::Text, "a"));
    EXPECT_EQ(panel.field->stringValue(), "a");
    EXPECT_FALSE(panel.field->isAllSelected());  // the text changed: the selection is gone
    // Select-all then Backspace empties it; select-all then a paste replaces it.
    input.keyTyped(WindowInput::Key::Text, "bc");
    input.keyTyped(WindowInput::Key::SelectAll);
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::Backspace));
    EXPECT_EQ(panel.field->stringValue(), "");
    input.insertText("old");
    input.keyTyped(WindowInput::Key::SelectAll);
    EXPECT_TRUE(input.insertText("new"));
    EXPECT_EQ(panel.field->stringValue(), "new");
    // A cut takes the selected text out.
    input.keyTyped(WindowInput::Key::SelectAll);
    EXPECT_EQ(input.cutSelection(), "new");
    EXPECT_EQ(panel.field->stringValue(), "");
    EXPECT_FALSE(input.selectedText());
    // A selection set from outside (the program, say) that the text outlived is none.
    panel.field->setStringValue("abc");
    panel.field->setAllSelected(true);
    panel.field->setStringValue("abcd");
    EXPECT_FALSE(input.selectedText());
}

TEST(WindowInput, AMiddleClickPastesIntoTheEditableFieldUnderThePointer) {
    Panel panel;
    WindowInput input(*panel.window);
    // Over a label or a button: nothing; the label's text stays.
    EXPECT_FALSE(input.pasteAt(panel.centre(*panel.label), "x"));
    EXPECT_EQ(panel.label->stringValue(), "label");
    EXPECT_FALSE(input.pasteAt(panel.centre(*panel.button), "x"));
    EXPECT_EQ(input.focusedField(), nullptr);
    // Over the field: it takes the keys and the text at its end.
    panel.field->setStringValue("memo ");
    EXPECT_TRUE(input.pasteAt(panel.centre(*panel.field), "東京\n"));
    EXPECT_EQ(input.focusedField(), panel.field.get());
    EXPECT_EQ(panel.field->stringValue(), "memo 東京");
    // A sheet on the window: the window takes no presses.
    auto sheet = Window::make({0, 0, 100, 50});
    panel.window->beginSheet(sheet);
    EXPECT_FALSE(input.pasteAt(panel.centre(*panel.field), "more"));
    EXPECT_EQ(panel.field->stringValue(), "memo 東京");
}

TEST(WindowInput, ATextViewTakesPastedLinesWhole) {
    WindowPtr window = Window::make({0, 0, 200, 120});
    auto text = std::make_shared<TextView>(Rect{10, 10, 180, 100});
    text->setEditable(true);
    window->contentView().addSubview(text);
    WindowInput input(*window);
    EXPECT_TRUE(input.pasteAt({100, 60}, "one\ntwo\n"));
    EXPECT_EQ(text->string(), "one\ntwo\n");
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::SelectAll));
    EXPECT_EQ(input.selectedText(), "one\ntwo\n");
    EXPECT_TRUE(input.insertText("three"));
    EXPECT_EQ(text->string(), "three");
    // A text view that is not editable takes nothing.
    text->setEditable(false);
    EXPECT_FALSE(input.insertText("x"));
    EXPECT_EQ(text->string(), "three");
}

TEST(WindowInput, TheWheelScrollsTheScrollViewUnderThePointer) {
    Panel panel;
    WindowInput input(*panel.window);
    Point over = panel.centre(*panel.scroll);
    const double step = WindowInput::kScrollStep;
    // The document is not flipped: towards its end (down) is towards its y 0, where a scroll view starts.
    panel.scroll->scrollToPoint({0, 100});
    input.scrolled(over, 0, 2);
    EXPECT_EQ(panel.scroll->documentVisibleRect().origin, (Point{0, 100 - 2 * step}));
    input.scrolled(over, 3, -1);
    EXPECT_EQ(panel.scroll->documentVisibleRect().origin, (Point{3 * step, 100 - step}));
    input.scrolled(over, -100, 0);  // kept inside the document
    EXPECT_EQ(panel.scroll->documentVisibleRect().origin.x, 0);
    panel.document->setFlipped(true);
    panel.scroll->scrollToPoint({0, 0});
    input.scrolled(over, 0, 2);
    EXPECT_EQ(panel.scroll->documentVisibleRect().origin, (Point{0, 2 * step}));
    input.scrolled(panel.centre(*panel.button), 0, 2);  // not over the scroll view
    EXPECT_EQ(panel.scroll->documentVisibleRect().origin, (Point{0, 2 * step}));
}

TEST(WindowInput, PassingOverViewsTellsThemInAndOut) {
    WindowPtr window = Window::make({0, 0, 100, 100});
    auto outer = std::make_shared<HoverView>(Rect{0, 0, 60, 100});
    auto inner = std::make_shared<HoverView>(Rect{10, 10, 20, 20});
    outer->addSubview(inner);
    window->contentView().addSubview(outer);
    WindowInput input(*window);
    input.pointerMoved({20, 80});  // inside both
    EXPECT_EQ(outer->entered, 1);
    EXPECT_EQ(inner->entered, 1);
    input.pointerMoved({21, 81});
    EXPECT_EQ(inner->entered, 1);
    input.pointerMoved({50, 50});  // out of the inner one only
    EXPECT_EQ(inner->exited, 1);
    EXPECT_EQ(outer->exited, 0);
    input.pointerLeft();
    EXPECT_EQ(outer->exited, 1);
    // A view that goes away while the pointer is over it is not told later.
    input.pointerMoved({20, 80});
    std::weak_ptr<HoverView> gone = inner;
    inner->removeFromSuperview();
    inner.reset();
    EXPECT_TRUE(gone.expired());
    input.pointerMoved({80, 50});
    EXPECT_EQ(outer->exited, 2);
}

namespace {

class RecordingPresenter : public WindowPresenter {
  public:
    void windowDidChange(Window& w, WindowChange change) override { changes.push_back({&w, change}); }
    void menuDidPopUp(Menu& menu, const View* view, Point location) override {
        popUps.push_back({&menu, view, location});
    }
    void statusItemDidChange(StatusItem& item) override { items.push_back(&item); }
    void statusItemWasRemoved(StatusItem& item) override { removed.push_back(&item); }

    std::vector<std::pair<Window*, WindowChange>> changes;
    struct PopUp {
        Menu* menu;
        const View* view;
        Point location;
    };
    std::vector<PopUp> popUps;
    std::vector<StatusItem*> items, removed;
};

struct WindowPresenterScope {
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    WindowPresenterScope() { setWindowPresenter(presenter); }
    ~WindowPresenterScope() { setWindowPresenter(nullptr); }
};

}  // namespace

TEST(WindowPresenter, IsToldWhatAScreenWouldShow) {
    WindowPresenterScope scope;
    auto& changes = scope.presenter->changes;
    WindowPtr window = Window::make({0, 0, 100, 100});
    auto button = std::make_shared<Button>(Rect{0, 0, 50, 20}, "OK");
    window->contentView().addSubview(button);
    Window* w = window.get();
    using C = WindowChange;
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<C> told;
    };
    const std::vector<Step> steps = {
        // A hidden window's views redraw without troubling the screen.
        {"redraw while hidden", [&] { button->setTitle("Yes"); }, {}},
        {"shown", [&] { window->makeKeyAndOrderFront(); }, {C::Shown}},
        {"redraw", [&] { button->setTitle("No"); }, {C::Content}},
        {"title", [&] { window->setTitle("Panel"); }, {C::Title}},
        {"level", [&] { window->setLevel(kFloatingWindowLevel); }, {C::Level}},
        {"background", [&] { window->setBackgroundColor(Color::black()); }, {C::Appearance}},
        {"frame",
         [&] {
             window->setFrameOrigin({5, 5});
         },
         {C::Content, C::Frame}},
        {"miniaturised", [&] { window->miniaturize(); }, {C::Miniaturized}},
        {"restored", [&] { window->deminiaturize(); }, {C::Shown}},
        {"closed", [&] { window->performClose(); }, {C::Hidden}},
        {"closed again", [&] { window->close(); }, {}},
        {"gone", [&] { window.reset(); }, {C::Destroyed}},
    };
    for (const Step& step : steps) {
        changes.clear();
        step.act();
        std::vector<C> got;
        for (auto& [win, change] : changes) {
            EXPECT_EQ(win, w) << step.what;
            got.push_back(change);
        }
        EXPECT_EQ(got, step.told) << step.what;
    }
}

TEST(WindowPresenter, IsToldOfPopUpMenusAndStatusItems) {
    WindowPresenterScope scope;
    auto menu = Menu::make();
    int opened = 0;
    menu->setWillOpenHandler([&](Menu&) {
        ++opened;
        EXPECT_TRUE(scope.presenter->popUps.empty());  // the will-open handler runs before the menu shows
    });
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    menu->popUp(view.get(), {3, 4});
    ASSERT_EQ(scope.presenter->popUps.size(), 1u);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(scope.presenter->popUps[0].view, view.get());
    EXPECT_EQ(scope.presenter->popUps[0].location, (Point{3, 4}));

    auto item = StatusBar::system().statusItemWithLength(kSquareStatusItemLength);
    item->setMenu(menu);
    item->setToolTip("tip");
    EXPECT_EQ(scope.presenter->items, (std::vector<StatusItem*>{item.get(), item.get(), item.get()}));
    StatusBar::system().removeStatusItem(item);
    StatusBar::system().removeStatusItem(item);  // no longer there: nothing to tell
    EXPECT_EQ(scope.presenter->removed, (std::vector<StatusItem*>{item.get()}));
}
