# ccache keeps CI and repeated builds fast. The base folder makes paths
# relative, so separate checkouts and build folders share their hits.
find_program (VANDREL_CCACHE ccache)
if (VANDREL_CCACHE)
    set (VANDREL_LAUNCHER "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1
                          CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime "${VANDREL_CCACHE}")
    set (CMAKE_C_COMPILER_LAUNCHER   ${VANDREL_LAUNCHER})
    set (CMAKE_CXX_COMPILER_LAUNCHER ${VANDREL_LAUNCHER})
endif()
