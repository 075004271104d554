// The memory floor of any FLTK program: one 260 x 111 window with one line
// of text, idle in Fl::run().  The benchmark shows what it costs beside
// Vandrel, which is built on the same toolkit.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>

int main() {
    Fl_Window window(260, 111, "fltk-min");
    Fl_Box text(0, 0, 260, 111, "12:00:00  Tue 22 Dec");
    window.end();
    window.show();
    return Fl::run();
}
