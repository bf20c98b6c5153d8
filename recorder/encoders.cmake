# The encoders behind the recorder's MP3 and OGG formats. libmp3lame is linked; the Vorbis
# encoder is opened at run time, so only its headers are used here.
pkg_check_modules(LAME REQUIRED IMPORTED_TARGET lame)
pkg_check_modules(VORBISENC REQUIRED vorbisenc ogg)
if(NOT TARGET Mureld::VorbisHeaders)
  add_library(Mureld::VorbisHeaders INTERFACE IMPORTED)
  set_target_properties(Mureld::VorbisHeaders PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${VORBISENC_INCLUDE_DIRS}")
endif()
list(APPEND MURELD_RECORDER_CORE_EXTRA_DEPS PkgConfig::LAME Mureld::VorbisHeaders ${CMAKE_DL_LIBS})
