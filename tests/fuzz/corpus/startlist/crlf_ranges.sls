; komentar
<Zavod>
0,1,2..5 +15
99 +60 "Posledni jezdec s dlouhym jmenem" 'Kategorie dlouha'
7 +0
