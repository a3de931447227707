; Velká cena Třeboně, časovka jednotlivců
; přihlášky: Jiří Šťastný, Žižkova 12, Třeboň
<Velká cena Třeboně>
1..12 +30 'Muži'
13..24 +30 'Ženy'
25..30 +60 'Junioři'
31..36 +60 'Veteráni'
1 "Dvořák Jiří"          ; Třeboň
2 "Novák Přemysl"        ; České Budějovice
3 "Černý Ondřej"         ; Jindřichův Hradec
4 "Řezníček Čeněk"       ; Týn nad Vltavou
5 "Kůžel Vít"            ; Třeboň
6 "Hrábě Tomáš"          ; Lomnice nad Lužnicí
7 "Šťastný Bořivoj"      ; Veselí nad Lužnicí
8 "Ťoupalík Ďoubravský"  ; Suchdol nad Lužnicí
9 "Pešek Zdeněk"         ; Chlum u Třeboně
10 "Žák Ludvík"          ; Nové Hrady
11 "Vaňák Ctirad"        ; Kardašova Řečice
12 "Křížek Radúz"        ; Písek
13 "Nováková Kateřina"   ; Třeboň
14 "Šťastná Žaneta"      ; Tábor
15 "Dvořáková Růžena"    ; Strakonice
16 "Čermáková Jiřina"    ; Prachatice
17 "Řeháková Ludmila"    ; Český Krumlov
18 "Kučerová Věra"       ; Vodňany
19 "Fialová Blažena"     ; Týn nad Vltavou
20 "Ševčíková Dagmar"    ; Soběslav
21 "Procházková Eliška"  ; Milevsko
22 "Bílá Zdeňka"         ; Dačice
23 "Hájková Štěpánka"    ; Slavonice
24 "Málková Ilona"       ; Kaplice
25 "Doležal Matěj"       ; Netolice
26 "Kříž Šimon"          ; Horní Planá
27 "Sýkora Vojtěch"      ; Volary
28 "Jelínek Dušan"       ; Vimperk
29 "Pospíšil Ámos"       ; Blatná
30 "Ondráček Úrban"      ; Bechyně
31 "Růžička Bohumil"     ; Trhové Sviny
32 "Štěpánek Květoslav"  ; Borovany
33 "Ždárský Ladislav"    ; Hluboká nad Vltavou
34 "Líbal Řehoř"         ; Zliv
35 "Čapek Jaromír"       ; Ledenice
36 "Ďurica Ľubomír"      ; Nová Bystřice
