// A drag source that drops one URI on a window, the way a file manager does (the XDND protocol,
// version 5), and reports what the window answered and when it let the drag go.
//
//   xdnd_drop WINDOW X Y URI [WAIT_MS]
//
// WINDOW is the target's top-level window, X Y a point in it (window pixels). Prints
//   status accepted=0|1
//   finished accepted=0|1 ms=N      (N: from the drop to the target's XdndFinished)
// or "finished none" when no XdndFinished came within WAIT_MS (default 5000). Exits 0 when the
// target accepted the drop and finished it, 1 otherwise, 2 on a usage or display error.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

static Display* dpy;
static Atom XdndAware, XdndSelection, XdndEnter, XdndPosition, XdndStatus, XdndDrop, XdndFinished,
    XdndLeave, XdndActionCopy, UriList;

static long NowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

static void Send(Window target, Atom type, const long data[5])
{
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.display = dpy;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        e.xclient.data.l[i] = data[i];
    XSendEvent(dpy, target, False, NoEventMask, &e);
    XFlush(dpy);
}

// Answers the target's request for the dragged data: the URI list, CR LF after each line.
static void AnswerSelection(const XSelectionRequestEvent* req, const char* uri)
{
    XEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = req->display;
    reply.xselection.requestor = req->requestor;
    reply.xselection.selection = req->selection;
    reply.xselection.target = req->target;
    reply.xselection.time = req->time;
    reply.xselection.property = None;
    if (req->target == UriList) {
        char* list = malloc(strlen(uri) + 3);
        sprintf(list, "%s\r\n", uri);
        const Atom property = req->property != None ? req->property : req->target;
        XChangeProperty(dpy, req->requestor, property, UriList, 8, PropModeReplace,
                        (const unsigned char*)list, (int)strlen(list));
        free(list);
        reply.xselection.property = property;
    }
    XSendEvent(dpy, req->requestor, False, NoEventMask, &reply);
    XFlush(dpy);
}

// Waits up to ms for a client message of the given type, answering selection requests meanwhile.
static int WaitFor(Atom type, const char* uri, long ms, XClientMessageEvent* out)
{
    const long until = NowMs() + ms;
    const int fd = ConnectionNumber(dpy);
    for (;;) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == SelectionRequest)
                AnswerSelection(&e.xselectionrequest, uri);
            else if (e.type == ClientMessage && e.xclient.message_type == type) {
                *out = e.xclient;
                return 1;
            }
        }
        const long left = until - NowMs();
        if (left <= 0)
            return 0;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval tv = {left / 1000, (left % 1000) * 1000};
        select(fd + 1, &fds, NULL, NULL, &tv);
    }
}

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: xdnd_drop WINDOW X Y URI [WAIT_MS]\n");
        return 2;
    }
    const Window target = (Window)strtoul(argv[1], NULL, 0);
    const int x = atoi(argv[2]), y = atoi(argv[3]);
    const char* uri = argv[4];
    const long waitMs = argc > 5 ? atol(argv[5]) : 5000;
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xdnd_drop: no display\n");
        return 2;
    }
    XdndAware = XInternAtom(dpy, "XdndAware", False);
    XdndSelection = XInternAtom(dpy, "XdndSelection", False);
    XdndEnter = XInternAtom(dpy, "XdndEnter", False);
    XdndPosition = XInternAtom(dpy, "XdndPosition", False);
    XdndStatus = XInternAtom(dpy, "XdndStatus", False);
    XdndDrop = XInternAtom(dpy, "XdndDrop", False);
    XdndFinished = XInternAtom(dpy, "XdndFinished", False);
    XdndLeave = XInternAtom(dpy, "XdndLeave", False);
    XdndActionCopy = XInternAtom(dpy, "XdndActionCopy", False);
    UriList = XInternAtom(dpy, "text/uri-list", False);

    // The target must say it takes drops, and which protocol version.
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(dpy, target, XdndAware, 0, 1, False, XA_ATOM, &type, &format, &count,
                           &after, &data) != Success || count < 1) {
        fprintf(stderr, "xdnd_drop: window 0x%lx takes no drops\n", (unsigned long)target);
        return 1;
    }
    const long version = *(Atom*)data < 5 ? (long)*(Atom*)data : 5;
    XFree(data);

    // The source: a window of our own that owns the drag's selection.
    const Window source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(dpy, XdndSelection, source, CurrentTime);
    Window child;
    int rootX, rootY;
    XTranslateCoordinates(dpy, target, DefaultRootWindow(dpy), x, y, &rootX, &rootY, &child);

    const long enter[5] = {(long)source, version << 24, (long)UriList, 0, 0};
    Send(target, XdndEnter, enter);
    const long position[5] = {(long)source, 0, ((long)rootX << 16) | rootY, CurrentTime,
                              (long)XdndActionCopy};
    Send(target, XdndPosition, position);
    XClientMessageEvent status;
    if (!WaitFor(XdndStatus, uri, 3000, &status)) {
        printf("status none\n");
        return 1;
    }
    const int accepted = (int)(status.data.l[1] & 1);
    printf("status accepted=%d\n", accepted);
    if (!accepted) {
        const long leave[5] = {(long)source, 0, 0, 0, 0};
        Send(target, XdndLeave, leave);
        return 1;
    }

    const long dropped = NowMs();
    const long drop[5] = {(long)source, 0, CurrentTime, 0, 0};
    Send(target, XdndDrop, drop);
    XClientMessageEvent finished;
    if (!WaitFor(XdndFinished, uri, waitMs, &finished)) {
        printf("finished none\n");
        return 1;
    }
    const int done = version >= 5 ? (int)(finished.data.l[1] & 1) : 1;
    printf("finished accepted=%d ms=%ld\n", done, NowMs() - dropped);
    fflush(stdout);
    // Keep answering for the data a moment longer: a target may read it after it finished.
    XClientMessageEvent none;
    WaitFor(None, uri, 300, &none);
    XCloseDisplay(dpy);
    return done ? 0 : 1;
}
