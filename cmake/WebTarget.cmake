# How the game links for the browser: one main loop handed to the page (no ASYNCIFY),
# WebGL 2, the store in IndexedDB, the level and the cut-down fonts preloaded.
set_target_properties(vantoola PROPERTIES SUFFIX ".js")
set(web ${PROJECT_SOURCE_DIR}/src/platform/web)
set(fonts ${VANTOOLA_WEB_FONTS})
if(NOT fonts)
  set(fonts /usr/share/fonts/truetype/dejavu)
endif()
target_link_options(vantoola PRIVATE
  -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_main,_vt_web_dump,_vt_web_quit,_vt_web_ui_centre
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS
  -lidbfs.js
  "SHELL:--pre-js ${web}/pre.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/level.json@/assets/level.json"
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set_property(TARGET vantoola APPEND PROPERTY LINK_DEPENDS ${web}/pre.js)
