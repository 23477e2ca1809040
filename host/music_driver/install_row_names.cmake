# Links TARGET into DIRECTORY under each of NAMES, separated by commas (a copy where links are not possible).
string(REPLACE "," ";" NAMES "${NAMES}")
foreach(name IN LISTS NAMES)
    file(REMOVE ${DIRECTORY}/${name})
    file(CREATE_LINK ${TARGET} ${DIRECTORY}/${name} SYMBOLIC COPY_ON_ERROR)
endforeach()
