#!/usr/bin/env bash
# While a lap is measured, the clocks' tenths and the countdown strips go to
# the terminal as a few cells with the shortest moves the terminal has. What
# the terminal then shows, colours and cursor included, must be exactly what
# a whole repaint of the same moment shows. Checked in the start list view,
# where about ten strips grow at once in another look than the header, and
# in the finish view with a number being typed, on terminals of different
# motions: tmux's own (reverse index for a row up, column and row moves),
# the Linux console's, vt420's, whose moves carry padding that must never
# reach the screen as text, and urxvt's. The cursor is a cell drawn
# reversed; the terminal's own is hidden and rests where the cells left it.
# Usage: direct_cells_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"

start_server tmux-256color

# A rider every second from 1 s on: ten strips grow on the first page.
dense_list() {
    mkdir -p "$1"
    printf '%s\n' "<Husta casovka>" "0 +1 'Muzi'" "1..99 +1 'Zeny'" "3 \"Dvorak Tomas\"" >"$1/lapo.sls"
}

send_key() {  # PANE TERM CAPABILITY: the key as that terminal sends it
    local bytes
    bytes=$(tput -T "$2" "$3") || fail "$1" "no $3 in $2's terminfo"
    tm send-keys -t "$1" -l "$bytes"
}

# The screen cell by cell as "glyph colours attributes", from tmux's capture
# with its escapes: line 1's digits (the clocks) masked; a blank's colour
# that cannot be seen (its foreground, or its background when reversed)
# left out, since a cleared cell and a written blank look the same, and
# the blanks at a line's end left out, since tmux leaves out some cleared
# ones; the message line left out, since a repaint after a resize clears
# it. Then the cursor.
screen_of() {
    # tmux carries the colours of one line on to the next.
    tm capture-pane -e -N -p -t "$1" | perl -CS -ne '
        BEGIN { our ($fg, $bg, %on) = ("d", "d") }
        our ($fg, $bg, %on);
        chomp;
        my @cells;
        while (length) {
            if (s/^\e\[([0-9;:]*)m//) {
                my @p = split /;/, ($1 eq "" ? "0" : $1);
                while (@p) {
                    my $n = shift @p;
                    if ($n == 0) { ($fg, $bg, %on) = ("d", "d") }
                    elsif ($n == 39) { $fg = "d" } elsif ($n == 49) { $bg = "d" }
                    elsif ($n == 38 || $n == 48) { my $c = join ":", splice(@p, 0, $p[0] == 5 ? 2 : 4);
                        if ($n == 38) { $fg = $c } else { $bg = $c } }
                    elsif ($n >= 30 && $n <= 37 || $n >= 90 && $n <= 97) { $fg = $n }
                    elsif ($n >= 40 && $n <= 47 || $n >= 100 && $n <= 107) { $bg = $n }
                    elsif ($n >= 21 && $n <= 29) { delete $on{$n - 20}; delete $on{1} if $n == 22 }
                    else { $on{$n} = 1 }
                }
            } elsif (s/^(\e[^m]*m?)//) {
                push @cells, "escape " . ($1 =~ s/\e/^[/gr);
            } else {
                s/^(.)//s;
                my $glyph = $1;
                $glyph = "#" if $. == 1 && $glyph =~ /[0-9]/;
                my $attributes = join "", sort keys %on;
                my ($f, $b) = ($fg, $bg);
                if ($glyph eq " ") { if ($on{7}) { $b = "" } else { $f = "" } }
                push @cells, "$glyph $f/$b $attributes";
            }
        }
        pop @cells while @cells && $cells[-1] =~ /^  /;
        print "line $.: $_\n" for $. == 24 ? () : @cells;'
    # A hidden cursor may rest anywhere: the cell drawn as the cursor is above.
    tm display -p -t "$1" '#{?cursor_flag,cursor #{cursor_x} #{cursor_y},cursor hidden}'
}

lap_second() { local t; t=$(lap_clock "$1") && echo $((t / 10)); }

# waiting PID: the program sleeps in poll() for its next change, so it has
# written all of its update (the kernel's wait channel, or where that is
# not shown, a sleeping process).
waiting() {
    local channel state
    channel=$(cat "/proc/$1/wchan" 2>/dev/null)
    if [[ -n $channel && $channel != 0 ]]; then
        [[ $channel == *poll* ]]
    else
        state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)
        [[ $state == S ]]
    fi
}

# settled_screen PANE PID: the screen once the program waits and two looks
# 50 ms apart agree, so that no update is caught half drawn.
settled_screen() {
    local tries=40 first second
    first=$(screen_of "$1")
    while ((tries-- > 0)); do
        sleep 0.05
        waiting "$2" || continue
        second=$(screen_of "$1")
        waiting "$2" && [[ $first == "$second" ]] && { echo "$first"; return 0; }
        first=$second
    done
    return 1
}

# clock_to_tenth PANE DIGIT: the lap clock jumps to the next tenth whose
# digit is DIGIT, and the header shows a time past the one before the jump.
clock_to_tenth() {
    local tenths
    tenths=$(lap_clock "$1") || return 1
    jump_clock $((((10 + $2 - tenths % 10) % 10 + 10 * ($2 == tenths % 10)) * 100))
    wait_for "(( \$(lap_clock $1 || echo 0) > $tenths ))"
}

written() { awk '/^wchar:/ { print $2 }' "/proc/$1/io"; }

# same_as_repainted PANE: within one second of the lap clock, the screen as
# the direct cells left it equals the screen after the program has painted
# it whole for a window one column wider (its 80 columns stay where they
# are; a narrower one would make tmux rewrap the lines). A second that ends
# too soon is tried again.
same_as_repainted() {
    local tries=30 before after second tenths pid width bytes
    pid=$(lapo_pid "$1")
    while ((tries-- > 0)); do
        tenths=$(lap_clock "$1") || { sleep 0.02; continue; }
        ((tenths % 10 >= 1 && tenths % 10 <= 3)) || { clock_to_tenth "$1" 1; continue; }
        second=$((tenths / 10))
        before=$(settled_screen "$1" "$pid") || continue
        [[ $(lap_second "$1") == "$second" ]] || continue
        bytes=$(written "$pid")
        width=$(tm display -p -t "$1" '#{window_width}')
        tm resize-window -t "$1" -x $((width + 1)) -y 25
        # A whole screen is well over 400 bytes; the clocks write 150 a second.
        wait_for "(( \$(written $pid) - bytes > 400 ))" 75 || continue
        after=$(settled_screen "$1" "$pid") || continue
        [[ $(lap_second "$1") == "$second" ]] || continue
        [[ $before == "$after" ]] && return 0
        echo "--- the cells that differ: as the direct cells left them (<), repainted whole (>)"
        diff <(echo "$before") <(echo "$after") | head -40
        return 1
    done
    echo "no second of the lap clock was long enough to compare in"
    return 1
}

for term in tmux-256color linux vt420 rxvt-unicode-256color; do
    pane=${term//[^a-z0-9]/_}
    dense_list "$work/$pane"
    tm new-session -d -s "$pane" -x 80 -y 25 -c "$work/$pane" "TERM=$term exec '$lapo'"
    wait_line_starts "$pane" 24 " Novy zavod" || fail "$pane" "no new race"
    send_key "$pane" "$term" kf9
    wait_line_has "$pane" 24 "ZAVOD ODSTARTOVAN" || fail "$pane" "the race did not start"
    send_key "$pane" "$term" kf2
    wait_line_has "$pane" 2 "Odpocitavani" || fail "$pane" "no start list view"
    # Two seconds of strips growing through the direct cells.
    wait_clock_past "$pane" 25 || fail "$pane" "the lap clock does not run"
    pane_line "$pane" 7 | grep -qE '!-' || fail "$pane" "no countdown strip on row 5"
    same_as_repainted "$pane" || fail "$pane" "start list view: the terminal shows other cells than a repaint"
    # The next page (the first Page Down goes to the page's last row), whose
    # rows curses draws, asked for right after the strips of a new second
    # went out directly: curses must know the terminal's colours as they are.
    clock_to_tenth "$pane" 0 || fail "$pane" "the lap clock does not run"
    tm send-keys -t "$pane" NPage NPage
    wait_for "! line_starts $pane 3 '  1.'" || fail "$pane" "no next page"
    same_as_repainted "$pane" || fail "$pane" "next page: the terminal shows other cells than a repaint"
    tm capture-pane -p -t "$pane" | grep -qF '$<' && fail "$pane" "padding shown as text"

    send_key "$pane" "$term" kf2
    wait_line_has "$pane" 2 "Cas_v_cili" || fail "$pane" "no finish view"
    tm send-keys -t "$pane" 1 2
    wait_line_has "$pane" 3 "[12]" || fail "$pane" "the typed number is not shown"
    # The header's second goes on through the direct cells with the number typed.
    jump_clock 1200
    sleep 0.2
    same_as_repainted "$pane" || fail "$pane" "finish view: the terminal shows other cells than a repaint"
    tm capture-pane -p -t "$pane" | grep -qF '$<' && fail "$pane" "padding shown as text"
    echo "PASS: $term"
done
