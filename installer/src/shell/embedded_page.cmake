# vantorin_embedded_page(<result> <error> UI_ROOT <folder> SETTING <folder or ""> TEST_PAGE <bool>
#                        TESTDATA <folder>)
# Picks the page build output that the program embeds: the folder given in SETTING, else the
# page's own build output <UI_ROOT>/dist. TEST_PAGE picks the small page of the tests instead; it is
# never taken on its own. Without a page, <result> is empty and <error> says how to build one.
function(vantorin_embedded_page result error)
  cmake_parse_arguments(arg "" "UI_ROOT;SETTING;TEST_PAGE;TESTDATA" "" ${ARGN})
  set(picked "")
  set(message "")
  if(arg_TEST_PAGE)
    set(picked ${arg_TESTDATA})
  elseif(arg_SETTING)
    if(EXISTS ${arg_SETTING}/index.html)
      set(picked ${arg_SETTING})
    else()
      set(message "VANTORIN_UI_DIST=${arg_SETTING} holds no index.html: give the folder of a page build.")
    endif()
  elseif(EXISTS ${arg_UI_ROOT}/dist/index.html)
    set(picked ${arg_UI_ROOT}/dist)
  else()
    set(message
        "The page is not built (${arg_UI_ROOT}/dist/index.html is missing), and the program embeds it.\n"
        "Build it with `npm --prefix ui ci && npm --prefix ui run build`, or use "
        "scripts/build-installer.sh (or .ps1), which builds it when it is missing or out of date.\n"
        "A build that only runs the tests may embed the tests' page instead: -DVANTORIN_TEST_PAGE=ON.")
  endif()
  string(JOIN "" message ${message})
  set(${result} "${picked}" PARENT_SCOPE)
  set(${error} "${message}" PARENT_SCOPE)
endfunction()
