# another program holds the old decadal file open without sharing it while the run goes on: the
# holding program (hold_file.exe, named by RINGFOLD_HOLD_FILE) runs under wine in the background
# and says that it holds the file by creating ../held, outside the working directory
: "${RINGFOLD_HOLD_FILE:?RINGFOLD_HOLD_FILE must name hold_file.exe}"
wine "$RINGFOLD_HOLD_FILE" site.txt_dec '..\held' 30 </dev/null >/dev/null 2>&1 &
for _ in $(seq 1 200); do
  [ -e ../held ] && exit 0
  sleep 0.05
done
echo "hold_file.exe did not take the file" >&2
exit 1
