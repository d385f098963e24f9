# writes the column file: a title line and 8000 rows of the years 1 to 8000 and the value 1
awk 'BEGIN { printf "Year\tA\n"; for (i = 1; i <= 8000; i++) printf "%d\t1\n", i }' > site.txt
