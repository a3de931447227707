; Velká cena Tøebonì, èasovka jednotlivcù
; pøihlášky: Jiøí Šastnı, ikova 12, Tøeboò
<Velká cena Tøebonì>
1..12 +30 'Mui'
13..24 +30 'eny'
25..30 +60 'Junioøi'
31..36 +60 'Veteráni'
1 "Dvoøák Jiøí"          ; Tøeboò
2 "Novák Pøemysl"        ; Èeské Budìjovice
3 "Èernı Ondøej"         ; Jindøichùv Hradec
4 "Øezníèek Èenìk"       ; Tın nad Vltavou
5 "Kùel Vít"            ; Tøeboò
6 "Hrábì Tomáš"          ; Lomnice nad Lunicí
7 "Šastnı Boøivoj"      ; Veselí nad Lunicí
8 "oupalík Ïoubravskı"  ; Suchdol nad Lunicí
9 "Pešek Zdenìk"         ; Chlum u Tøebonì
10 "ák Ludvík"          ; Nové Hrady
11 "Vaòák Ctirad"        ; Kardašova Øeèice
12 "Køíek Radúz"        ; Písek
13 "Nováková Kateøina"   ; Tøeboò
14 "Šastná aneta"      ; Tábor
15 "Dvoøáková Rùena"    ; Strakonice
16 "Èermáková Jiøina"    ; Prachatice
17 "Øeháková Ludmila"    ; Èeskı Krumlov
18 "Kuèerová Vìra"       ; Vodòany
19 "Fialová Blaena"     ; Tın nad Vltavou
20 "Ševèíková Dagmar"    ; Sobìslav
21 "Procházková Eliška"  ; Milevsko
22 "Bílá Zdeòka"         ; Daèice
23 "Hájková Štìpánka"    ; Slavonice
24 "Málková Ilona"       ; Kaplice
25 "Doleal Matìj"       ; Netolice
26 "Køí Šimon"          ; Horní Planá
27 "Sıkora Vojtìch"      ; Volary
28 "Jelínek Dušan"       ; Vimperk
29 "Pospíšil Ámos"       ; Blatná
30 "Ondráèek Úrban"      ; Bechynì
31 "Rùièka Bohumil"     ; Trhové Sviny
32 "Štìpánek Kvìtoslav"  ; Borovany
33 "dárskı Ladislav"    ; Hluboká nad Vltavou
34 "Líbal Øehoø"         ; Zliv
35 "Èapek Jaromír"       ; Ledenice
36 "Ïurica ¼ubomír"      ; Nová Bystøice
