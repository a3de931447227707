; Velk  cena TýebonØ, Ÿasovka jednotlivc…
; pýihl çky: Jiý¡ æœastnì, ¦i§kova 12, Týeboå
<Velk  cena TýebonØ>
1..12 +30 'Mu§i'
13..24 +30 '¦eny'
25..30 +60 'Junioýi'
31..36 +60 'Veter ni'
1 "Dvoý k Jiý¡"          ; Týeboå
2 "Nov k Pýemysl"        ; ¬esk‚ BudØjovice
3 "¬ernì Ondýej"         ; Jindýich…v Hradec
4 "üezn¡Ÿek ¬enØk"       ; Tìn nad Vltavou
5 "K…§el V¡t"            ; Týeboå
6 "Hr bØ Tom ç"          ; Lomnice nad Lu§nic¡
7 "æœastnì Boýivoj"      ; Vesel¡ nad Lu§nic¡
8 "›oupal¡k Òoubravskì"  ; Suchdol nad Lu§nic¡
9 "Peçek ZdenØk"         ; Chlum u TýebonØ
10 "¦ k Ludv¡k"          ; Nov‚ Hrady
11 "Vaå k Ctirad"        ; Kardaçova üeŸice
12 "Ký¡§ek Rad£z"        ; P¡sek
13 "Nov kov  Kateýina"   ; Týeboå
14 "æœastn  ¦aneta"      ; T bor
15 "Dvoý kov  R…§ena"    ; Strakonice
16 "¬erm kov  Jiýina"    ; Prachatice
17 "üeh kov  Ludmila"    ; ¬eskì Krumlov
18 "KuŸerov  VØra"       ; Vodåany
19 "Fialov  Bla§ena"     ; Tìn nad Vltavou
20 "æevŸ¡kov  Dagmar"    ; SobØslav
21 "Proch zkov  Eliçka"  ; Milevsko
22 "B¡l  Zdeåka"         ; DaŸice
23 "H jkov  ætØp nka"    ; Slavonice
24 "M lkov  Ilona"       ; Kaplice
25 "Dole§al MatØj"       ; Netolice
26 "Ký¡§ æimon"          ; Horn¡ Plan 
27 "Sìkora VojtØch"      ; Volary
28 "Jel¡nek Duçan"       ; Vimperk
29 "Posp¡çil µmos"       ; Blatn 
30 "Ondr Ÿek érban"      ; BechynØ
31 "R…§iŸka Bohumil"     ; Trhov‚ Sviny
32 "ætØp nek KvØtoslav"  ; Borovany
33 "¦d rskì Ladislav"    ; Hlubok  nad Vltavou
34 "L¡bal üehoý"         ; Zliv
35 "¬apek Jarom¡r"       ; Ledenice
36 "Òurica •ubom¡r"      ; Nov  Bystýice
