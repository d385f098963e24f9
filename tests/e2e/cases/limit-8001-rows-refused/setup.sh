# writes the column file: a title line and 8001 rows of year 1 and value 1
awk 'BEGIN { printf "Year\tA\n"; for (i = 0; i < 8001; i++) printf "1\t1\n" }' > site.txt
