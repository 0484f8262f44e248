# Prints what packaging/ReleaseNotes.cmake reads from a changelog: the
# release's date on the first line, its notes as AppStream items after it.
#   cmake -DCHANGELOG=FILE -DPROJECT_VERSION=V -P PrintRelease.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/ReleaseNotes.cmake)
zelvar_latest_release(${CHANGELOG})
message("${ZELVAR_RELEASE_DATE}\n${ZELVAR_RELEASE_NOTES_XML}")
