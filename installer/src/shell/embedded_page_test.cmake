# cmake -P embedded_page_test.cmake: which page a build embeds, and that a build without one stops.
include(${CMAKE_CURRENT_LIST_DIR}/embedded_page.cmake)

set(work ${CMAKE_CURRENT_BINARY_DIR}/embedded-page-test)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/fresh/ui ${work}/built/ui/dist ${work}/other ${work}/testdata)
file(WRITE ${work}/built/ui/dist/index.html "")
file(WRITE ${work}/other/index.html "")

# case(<name> <expected folder or ""> <expected error fragment or ""> <arguments…>)
function(case name want want_error)
  vantorin_embedded_page(got error ${ARGN} TESTDATA ${work}/testdata)
  if(NOT got STREQUAL want OR (want_error AND NOT error MATCHES "${want_error}")
     OR (NOT want_error AND error))
    message(SEND_ERROR "${name}: got \"${got}\" (error \"${error}\"), expected \"${want}\" (\"${want_error}\")")
  endif()
endfunction()

case("a fresh clone stops, saying how to build the page" "" "npm --prefix ui run build"
     UI_ROOT ${work}/fresh/ui SETTING "" TEST_PAGE OFF)
case("the page's build output" ${work}/built/ui/dist ""
     UI_ROOT ${work}/built/ui SETTING "" TEST_PAGE OFF)
case("a page folder given" ${work}/other ""
     UI_ROOT ${work}/fresh/ui SETTING ${work}/other TEST_PAGE OFF)
case("a given folder without a page stops" "" "holds no index.html"
     UI_ROOT ${work}/built/ui SETTING ${work}/testdata/none TEST_PAGE OFF)
case("the tests' page only when asked, also beside a built page" ${work}/testdata ""
     UI_ROOT ${work}/built/ui SETTING "" TEST_PAGE ON)
case("the tests' page in a fresh clone when asked" ${work}/testdata ""
     UI_ROOT ${work}/fresh/ui SETTING "" TEST_PAGE ON)
file(REMOVE_RECURSE ${work})
