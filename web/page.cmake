# The page in the browser (the web preset, emscripten): the converter built to WebAssembly and
# put with the page's script, style and worker into one HTML file, build/web/ringfold.html,
# that needs nothing else: the WebAssembly is embedded, nothing is fetched, and it works opened
# from disk. Included from the top level before src/, so that every library is compiled with the
# options below.

# A run ends by unwinding to its start (RunEnd): WebAssembly's own exceptions, which every
# current browser has, cost nothing on the paths that do not throw.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

set(RINGFOLD_PAGE_EXPORTS
    _ringfold_page_convert _ringfold_page_inspect _ringfold_page_report _ringfold_page_report_size
    _ringfold_page_columns _ringfold_page_title _ringfold_page_negative_values
    _ringfold_page_series_count _ringfold_page_series_column _ringfold_page_series_first_year
    _ringfold_page_series_last_year _malloc _free)
list(JOIN RINGFOLD_PAGE_EXPORTS "," RINGFOLD_PAGE_EXPORT_LIST)

# The converter as a module that the page's worker starts: one script with the WebAssembly in it.
add_executable(ringfold_page_core ${PROJECT_SOURCE_DIR}/src/frontend/page_bindings.cpp)
target_link_libraries(ringfold_page_core PRIVATE ringfold_frontend)
target_include_directories(ringfold_page_core PRIVATE ${PROJECT_SOURCE_DIR}/src)
set_target_properties(ringfold_page_core PROPERTIES OUTPUT_NAME ringfold_core SUFFIX ".js"
                                                    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
target_link_options(ringfold_page_core PRIVATE
  -sMODULARIZE=1
  -sEXPORT_NAME=createRingfoldCore
  -sENVIRONMENT=worker
  -sSINGLE_FILE=1
  -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=1GB
  -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=${RINGFOLD_PAGE_EXPORT_LIST}
  -sEXPORTED_RUNTIME_METHODS=FS,lengthBytesUTF8,stringToUTF8)

# The page: its HTML with the style, the page's script, the worker's script and the module put
# in their places.
set(RINGFOLD_PAGE_SOURCES ${PROJECT_SOURCE_DIR}/web/page.html ${PROJECT_SOURCE_DIR}/web/page.css
                          ${PROJECT_SOURCE_DIR}/web/page.js ${PROJECT_SOURCE_DIR}/web/worker.js)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/ringfold.html
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/web
          -DCORE=${PROJECT_BINARY_DIR}/ringfold_core.js -DOUTPUT=${PROJECT_BINARY_DIR}/ringfold.html
          -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/web/assemble_page.cmake
  DEPENDS ringfold_page_core ${RINGFOLD_PAGE_SOURCES} ${PROJECT_SOURCE_DIR}/web/assemble_page.cmake
  COMMENT "Assembling ringfold.html"
  VERBATIM)
add_custom_target(ringfold_html ALL DEPENDS ${PROJECT_BINARY_DIR}/ringfold.html)

include(GNUInstallDirs)
install(FILES ${PROJECT_BINARY_DIR}/ringfold.html DESTINATION ${CMAKE_INSTALL_DATADIR}/ringfold)
