# Writes the build metadata header from src/app/buildInfo.h.in. Run on every build (cmake -P), so
# that a new commit is stamped without configuring again; the header is rewritten only when its
# text changes, so an unchanged revision recompiles nothing.
#
#   cmake -DSOURCE_DIR=<root> -DOUTPUT=<header> -DKELVANE_BUILD_DATE=<RFC 1123 date>
#         [-DKELVANE_COMMIT_SHA=<id>] [-DGIT=<git>] -P buildInfo.cmake
#
# The revision is KELVANE_COMMIT_SHA when given (builds outside a checkout), otherwise the HEAD
# commit of the checkout whose root is SOURCE_DIR; a source tree that merely lies inside some
# other checkout is not stamped with that checkout's commit.
if(NOT KELVANE_COMMIT_SHA AND GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE _top OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _status ERROR_QUIET)
  if(_status EQUAL 0)
    file(REAL_PATH "${_top}" _top)
    file(REAL_PATH "${SOURCE_DIR}" _source)
    if(_top STREQUAL _source)
      execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --verify --quiet HEAD
                      OUTPUT_VARIABLE KELVANE_COMMIT_SHA OUTPUT_STRIP_TRAILING_WHITESPACE
                      ERROR_QUIET)
    endif()
  endif()
endif()
file(READ ${SOURCE_DIR}/src/app/metadata.json KELVANE_METADATA_DOCUMENT)
string(STRIP "${KELVANE_METADATA_DOCUMENT}" KELVANE_METADATA_DOCUMENT)
configure_file(${SOURCE_DIR}/src/app/buildInfo.h.in ${OUTPUT} @ONLY)
