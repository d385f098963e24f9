# a directory stands where the decadal file would be created
mkdir site.txt_dec
