<Okruh kolem rybniku>
1..12 +30 'Muzi'
20, 22, 24 +20 'Zeny'
30..35 +30
1 "Novak Jan" 2 "Svoboda Petr" 3 "Dvorak Tomas" 20 "Kralova Eva"
30..35 'Juniori'
