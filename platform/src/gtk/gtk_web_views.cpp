// The model's web views on the desktop: each one a WebKitGTK view over the window's picture, at the model
// view's place, showing the page the model last loaded. Pages are shown, not run: scripts are off, and a
// click on a link or a form leads nowhere (the page stays; the model keeps what the program loaded).
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>

#include "gtk_backend.h"
#include "platform/web_view.h"
#include "platform/window.h"

namespace platform {

namespace {

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    // Only the program's own loads (and reloads of them) reach the view.
    switch (webkit_navigation_action_get_navigation_type(action)) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
            webkit_policy_decision_ignore(decision);
            return TRUE;
        default:
            return FALSE;
    }
}

GtkWidget* makeWebKitView() {
    GtkWidget* widget = webkit_web_view_new();
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(widget));
    webkit_settings_set_enable_javascript(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    g_signal_connect(widget, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
    // No menu of reload, back and forward over a page the program loaded.
    g_signal_connect(widget, "context-menu", G_CALLBACK(gtk_true), nullptr);
    gtk_widget_set_halign(widget, GTK_ALIGN_START);
    gtk_widget_set_valign(widget, GTK_ALIGN_START);
    return widget;
}

bool shownInWindow(const View& view) {
    for (const View* v = &view; v; v = v->superview())
        if (v->isHidden()) return false;
    return true;
}

void collectWebViews(View& view, std::vector<WebView*>& out) {
    if (auto* web = dynamic_cast<WebView*>(&view)) out.push_back(web);
    for (const auto& child : view.subviews())
        collectWebViews(*child, out);
}

}  // namespace

GtkWebViews::GtkWebViews(GtkWidget* overlay) : overlay_(overlay) {}

GtkWebViews::~GtkWebViews() = default;

void GtkWebViews::sync(Window& window) {
    std::vector<WebView*> now;
    collectWebViews(window.contentView(), now);
    // Views that went: their widgets go too.
    for (auto it = shown_.begin(); it != shown_.end();) {
        bool present = !it->second.model.expired() &&
                       std::any_of(now.begin(), now.end(), [&](const WebView* w) { return w == it->first; });
        if (present) {
            ++it;
            continue;
        }
        gtk_widget_destroy(it->second.widget);
        it = shown_.erase(it);
    }
    for (WebView* web : now) {
        Shown& s = shown_[web];
        if (!s.widget) {
            s.model = web->weak_from_this();
            s.widget = makeWebKitView();
            gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), s.widget);
        }
        // The view's place in the window's picture (top-left origin).
        Rect b = web->bounds();
        Point a = web->convertToWindowPicture({b.minX(), b.minY()});
        Point c = web->convertToWindowPicture({b.maxX(), b.maxY()});
        int x = static_cast<int>(std::lround(std::min(a.x, c.x)));
        int y = static_cast<int>(std::lround(std::min(a.y, c.y)));
        int w = std::max(1, static_cast<int>(std::lround(std::fabs(c.x - a.x))));
        int h = std::max(1, static_cast<int>(std::lround(std::fabs(c.y - a.y))));
        gtk_widget_set_margin_start(s.widget, std::max(0, x));
        gtk_widget_set_margin_top(s.widget, std::max(0, y));
        gtk_widget_set_size_request(s.widget, w, h);
        gtk_widget_set_visible(s.widget, shownInWindow(*web));
        if (s.loads != web->loadCount()) {
            s.loads = web->loadCount();
            const std::string& base = web->mainFrameBaseURL();
            webkit_web_view_load_html(WEBKIT_WEB_VIEW(s.widget), web->mainFrameHTML().c_str(),
                                      base.empty() ? nullptr : base.c_str());
        }
    }
}

}  // namespace platform
