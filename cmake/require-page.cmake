# Run by CPack before it packs: every package holds the page, which
# tools/build-page makes (the packages take it from XY2GERBER_PAGE).
if(NOT EXISTS "${CPACK_XY2GERBER_PAGE}")
  message(FATAL_ERROR "the page ${CPACK_XY2GERBER_PAGE} is missing; build it first with "
                      "tools/build-page (tools/setup-debian page installs what it needs)")
endif()
