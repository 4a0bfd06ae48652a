// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/RootWindow.h"

#include <QImage>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

namespace {
// The pixmap a root pixmap property names, if the property holds one.
Pixmap PropertyPixmap(Display *display, Window root, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Pixmap pixmap = None;
    if (XGetWindowProperty(display, root, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data) {
        pixmap = *reinterpret_cast<Pixmap *>(data);
    }
    if (data)
        XFree(data);
    return pixmap;
}

// Frees the pixmap an earlier wallpaper program left behind. By convention it
// was kept alive with RetainPermanent, and both properties name it then.
void FreeEarlierPixmap(Display *display, Window root, Atom rootPmap, Atom esetrootPmap)
{
    const Pixmap earlier = PropertyPixmap(display, root, rootPmap);
    if (earlier != None && earlier == PropertyPixmap(display, root, esetrootPmap))
        XKillClient(display, earlier);
}

// The screen's picture in the layout of a 24- or 32-bit TrueColor visual with
// the usual red, green and blue masks; false for any other visual.
bool FitsVisual(const Visual *visual, int depth)
{
    return (depth == 24 || depth == 32) && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
           visual->blue_mask == 0xff;
}

bool PutPicture(Display *display, Pixmap pixmap, int depth, Visual *visual, const QImage &picture)
{
    // Format_RGB32 rows are 32-bit words 0xffRRGGBB, the layout of the visual
    // in the machine's byte order, which Xlib swaps if the server differs.
    const int width = picture.width();
    const int height = picture.height();
    const int bytesPerLine = int(picture.bytesPerLine());
    auto *data = static_cast<char *>(std::malloc(size_t(bytesPerLine) * size_t(height)));
    if (!data)
        return false;
    std::memcpy(data, picture.constBits(), size_t(bytesPerLine) * size_t(height));
    XImage *image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, data, unsigned(width), unsigned(height),
                                 32, bytesPerLine);
    if (!image) {
        std::free(data);
        return false;
    }
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XFreeGC(display, gc);
    XDestroyImage(image); // frees data too
    return true;
}
}

bool PaintRootWindow(const QImage &picture, WallpaperStyle style)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int depth = DefaultDepth(display, screen);
    Visual *visual = DefaultVisual(display, screen);
    const QSize size(DisplayWidth(display, screen), DisplayHeight(display, screen));

    const QImage screenPicture = RootWindowPicture(picture, size, style);
    if (!FitsVisual(visual, depth) || screenPicture.isNull()) {
        XCloseDisplay(display);
        return false;
    }

    const Atom rootPmap = XInternAtom(display, "_XROOTPMAP_ID", False);
    const Atom esetrootPmap = XInternAtom(display, "ESETROOT_PMAP_ID", False);
    XGrabServer(display);
    FreeEarlierPixmap(display, root, rootPmap, esetrootPmap);
    const Pixmap pixmap =
        XCreatePixmap(display, root, unsigned(size.width()), unsigned(size.height()), unsigned(depth));
    const bool put = PutPicture(display, pixmap, depth, visual, screenPicture);
    if (put) {
        XChangeProperty(display, root, rootPmap, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&pixmap), 1);
        XChangeProperty(display, root, esetrootPmap, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&pixmap), 1);
        XSetWindowBackgroundPixmap(display, root, pixmap);
        XClearWindow(display, root);
    } else {
        XFreePixmap(display, pixmap);
    }
    XUngrabServer(display);
    XSync(display, False);
    // The pixmap must outlive this connection: the root window shows it.
    if (put)
        XSetCloseDownMode(display, RetainPermanent);
    XCloseDisplay(display);
    return put;
}
