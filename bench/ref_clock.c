/* The reference for bench/quiet.sh: the least a curses program can do to
 * show a clock. It sleeps in poll() until its shown text changes (each
 * second, or each tenth with -t) or a key comes, and writes what changed.
 * Usage: ref_clock [-t]   (q ends it) */
#include <curses.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

int main(int argc, char** argv) {
    int tenths = argc > 1 && strcmp(argv[1], "-t") == 0;
    long step_ms = tenths ? 100 : 1000;
    initscr();
    raw();
    noecho();
    nodelay(stdscr, TRUE);
    curs_set(0);
    leaveok(stdscr, TRUE);
    for (;;) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        struct tm parts;
        localtime_r(&now.tv_sec, &parts);
        char text[32];
        if (tenths)
            snprintf(text, sizeof text, "%02d:%02d:%02d.%ld", parts.tm_hour, parts.tm_min,
                     parts.tm_sec, now.tv_nsec / 100000000L);
        else
            snprintf(text, sizeof text, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min,
                     parts.tm_sec);
        mvaddstr(0, 60, text);
        refresh();
        if (getch() == 'q') break;
        long into_ms = now.tv_nsec / 1000000L;
        long left = step_ms - (tenths ? into_ms % 100 : into_ms);
        struct pollfd in = {0, POLLIN, 0};
        poll(&in, 1, (int)left);
    }
    endwin();
    return 0;
}
