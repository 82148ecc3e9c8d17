// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/activation.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#ifdef LUMENAR_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace activation {

namespace {
// The launcher's proof of the user's action is held in two statics, then spent on bringing a
// window forward. retiensJeton() fills both, and jeton() reads the environment afresh only if that
// never ran. amene() restores and raises the window through Qt, then under X11 sends the root
// window the end of the startup notification and a dated activation request.
QString& jetonRetenu() {
    static QString jeton;
    return jeton;
}
// Kept apart from the text because an empty token is a valid result: once this is true, jeton()
// returns it without reading the environment again.
bool& retenu() {
    static bool fait = false;
    return fait;
}

// A variable set to nothing counts as absent, so an empty XDG token still lets the startup id
// through.
QString litEnvironnement() {
    const QString xdg = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return xdg.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : xdg;
}

#ifdef LUMENAR_XCB
// The 0 has the server create a name it does not know yet. Without a reply the result is
// XCB_ATOM_NONE; the reply belongs to the caller, hence the free.
xcb_atom_t atome(xcb_connection_t* c, const char* nom) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(nom)), nom), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The root of the screen the window is on; if the geometry cannot be had, the first screen's.
xcb_window_t racine(xcb_connection_t* c, xcb_window_t fenetre) {
    xcb_get_geometry_reply_t* r = xcb_get_geometry_reply(c, xcb_get_geometry(c, fenetre), nullptr);
    const xcb_window_t w = r ? r->root : xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::free(r);
    return w;
}

// The startup notification's "remove" message: the launcher stops showing that the program
// starts (the second start showed no window of its own to end it).
void termineLancement(xcb_connection_t* c, xcb_window_t racine, xcb_window_t fenetre,
                      const QString& id) {
    QByteArray valeur = id.toUtf8();
    // Backslashes go first: in the other order, those put before the quotes would be doubled in
    // turn.
    valeur.replace('\\', "\\\\").replace('"', "\\\"");
    QByteArray message = "remove: ID=\"" + valeur + "\"";
    // The zero byte travels with the text and marks its end for the receiver.
    message.append('\0');
    const xcb_atom_t debut = atome(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t suite = atome(c, "_NET_STARTUP_INFO");
    // A client message carries 20 bytes. An id of 30 characters makes 44 bytes with the wrapping
    // and the zero, sent as 20, 20 and 4; only the first has the BEGIN type, and the fresh `e`
    // leaves the last one's tail zeroed.
    for (qsizetype i = 0; i < message.size(); i += 20) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 8;
        e.window = fenetre;
        e.type = i == 0 ? debut : suite;
        std::memcpy(e.data.data8, message.constData() + i,
                    size_t(std::min<qsizetype>(20, message.size() - i)));
        xcb_send_event(c, 0, racine, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&e));
    }
}

// _NET_ACTIVE_WINDOW from the application, dated by the user's action: the window managers
// that keep the focus from programs the user did not just use let this one have it.
void activeSousX11(QWidget* fenetre, const QString& jeton) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    const auto w = xcb_window_t(fenetre->winId());
    const xcb_window_t r = racine(c, w);
    if (!jeton.isEmpty())
        termineLancement(c, r, w, jeton);
    const unsigned long temps = tempsDuJeton(jeton);
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = atome(c, "_NET_ACTIVE_WINDOW");
    e.data.data32[0] = 1; // from an application
    // A token without a usable time falls back to the server's current time.
    e.data.data32[1] = temps != 0 ? uint32_t(temps) : uint32_t(XCB_CURRENT_TIME);
    e.data.data32[2] = XCB_NONE;
    xcb_send_event(c, 0, r,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    // xcb buffers its requests: this sends out the startup messages as well.
    xcb_flush(c);
}
#endif
} // namespace

void retiensJeton() {
    jetonRetenu() = litEnvironnement();
    retenu() = true;
}

QString jeton() {
    return retenu() ? jetonRetenu() : litEnvironnement();
}

unsigned long tempsDuJeton(const QString& jeton) {
    // Anchored at the end, so "a_TIME5_TIME1234" gives 1234.
    static const QRegularExpression motif(QStringLiteral("_TIME(\\d+)$"));
    const QRegularExpressionMatch m = motif.match(jeton);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const unsigned long temps = m.captured(1).toULong(&ok);
    // X11 times have 32 bits: 4294967296 gives 0, as an unreadable number does.
    return ok && temps <= 0xFFFFFFFFul ? temps : 0;
}

void amene(QWidget* fenetre, const QString& jeton) {
    if (!fenetre)
        return;
    // Only the minimized bit is cleared, so a maximized window comes back maximized.
    if (fenetre->isMinimized())
        fenetre->setWindowState((fenetre->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    // Qt's Wayland shell hands the token in the environment to the compositor with the
    // activation request, once.
    if (!jeton.isEmpty() && QGuiApplication::platformName() == QLatin1String("wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", jeton.toUtf8());
    fenetre->raise();
    fenetre->activateWindow();
#ifdef LUMENAR_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        activeSousX11(fenetre, jeton);
#endif
}

} // namespace activation
