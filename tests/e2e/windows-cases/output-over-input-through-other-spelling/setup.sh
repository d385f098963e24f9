# the decadal file name is a second hard link of the column file
ln site.txt site.txt_dec
