# Puts the page together: page.html with its placeholders replaced by the style, the page's
# script, the worker's script and the converter's module (which carries the WebAssembly).
#   cmake -DSOURCE_DIR=web -DCORE=ringfold_core.js -DOUTPUT=ringfold.html -DVERSION=1.0 -P ...
file(READ ${SOURCE_DIR}/page.html page)
file(READ ${SOURCE_DIR}/page.css style)
file(READ ${SOURCE_DIR}/page.js script)
file(READ ${SOURCE_DIR}/worker.js worker)
file(READ ${CORE} core)

# The scripts stand as text inside <script> elements, which end at the first "</script" and
# change their reading at "<!--": neither may occur in them.
foreach(part IN ITEMS script worker core)
  string(TOLOWER "${${part}}" lowered)
  string(FIND "${lowered}" "</script" closing)
  string(FIND "${lowered}" "<!--" opening)
  if(NOT closing EQUAL -1 OR NOT opening EQUAL -1)
    message(FATAL_ERROR "the ${part} script holds </script or <!--: it cannot stand in the page")
  endif()
endforeach()

string(REPLACE "@RINGFOLD_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "/*@RINGFOLD_STYLE@*/" "${style}" page "${page}")
string(REPLACE "/*@RINGFOLD_PAGE_SCRIPT@*/" "${script}" page "${page}")
string(REPLACE "/*@RINGFOLD_WORKER_SCRIPT@*/" "${worker}" page "${page}")
string(REPLACE "/*@RINGFOLD_CORE_SCRIPT@*/" "${core}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
