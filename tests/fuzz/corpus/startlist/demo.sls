; Startovni listina - Podzimni casovka na Vysocine
; Intervalovy start po 30 sekundach, kategorie podle veku.
; Radek s '+' zaradi skupinu na startovni listinu, dalsi radky
; jen doplni jmena.

<Podzimni casovka 2026>

; Muzi - startuji prvni
1..10 +30 'Muzi'
1 "Novak Jan"
2 "Svoboda Petr"
3 "Dvorak Tomas"
4 "Cerny Martin"
5 "Prochazka Jiri"
6 "Kucera Pavel"
7 "Vesely Lukas"
8 "Horak Michal"
9 "Nemec Ondrej"
10 "Pokorny Jakub"

; Veterani - cisla 21 az 28
21..28 +30 'Veterani'
21 "Marek Josef"
22 "Pospisil Karel"
23 "Hajek Vaclav"
24 "Jelinek Frantisek"
25 "Kral Miroslav"
26 "Ruzicka Zdenek"
27 "Benes Ladislav"
28 "Fiala Stanislav"

; Zeny
31, 32, 34, 35, 37 +30 'Zeny'
31 "Sedlackova Petra"
32 "Dolezalova Jana"
34 "Zemanova Lucie"
35 "Kolarova Tereza"   ; prihlasena na miste
37 "Navratilova Eva"

; Juniori - startuji posledni
41 +30 "Cermak Adam" 'Juniori'
42..47 +30 'Juniori'
42 "Urban Vojtech"
43 "Vanek Filip"
44 "Blazek Matej"
45 "Kriz Daniel"
46 "Sykora Filip"
47 "Moravec Stepan"
