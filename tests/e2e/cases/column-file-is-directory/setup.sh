# a directory stands where the column file is named
mkdir site.txt
