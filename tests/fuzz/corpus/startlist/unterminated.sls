1..3 +30
2 "Novak
