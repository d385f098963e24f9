# the decadal file is the full device
ln -s /dev/full site.txt_dec
