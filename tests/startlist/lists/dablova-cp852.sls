<Ҡblova stezka>
1 +0 "Ҡbel Adam"
