# the decadal file name reaches the column file through a symbolic link
ln -s site.txt site.txt_dec
