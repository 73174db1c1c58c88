# Sound test support, included by every folder with sound tests.
# Sound fixtures made at build time with sox and lame: a 1 s WAV tone and the
# MP3 encoded from it, a second MP3 of another rate, a 20 s MP3, a 3 s MP3 of
# varying bit rate without the header that tells its length (quiet, then
# noise), an Ogg file and a "MP3" that is only text.
find_program(MVT_SOX sox REQUIRED)
find_program(MVT_LAME lame REQUIRED)
set(MVT_SOUND_FIXTURES ${CMAKE_BINARY_DIR}/tests/sound-fixtures)
set(MVT_SOUND_TEST_DEFS
  MVT_SOUND_FIXTURES="${MVT_SOUND_FIXTURES}"
  MVT_PROGRAM_DIR="${MVT_PROGRAM_DIR}"
  MVT_STUB_DLL_DIR="${CMAKE_BINARY_DIR}/tests/mpegdll-")
if(TARGET mvt_sound_fixtures)
  return()
endif()
set(F ${MVT_SOUND_FIXTURES})
string(REPEAT "Dies ist keine MP3-Datei, nur Text.\n" 100 MVT_NOT_MP3)
file(WRITE ${F}/corrupt.mp3 "${MVT_NOT_MP3}")
add_custom_command(
  OUTPUT ${F}/tone.wav ${F}/tone.mp3 ${F}/other.mp3 ${F}/long.mp3 ${F}/vbr.mp3 ${F}/sound.ogg
  COMMAND ${MVT_SOX} -n -r 44100 -c 2 -b 16 ${F}/tone.wav synth 1 sine 440 vol 0.5
  COMMAND ${MVT_LAME} --quiet -b 128 ${F}/tone.wav ${F}/tone.mp3
  COMMAND ${MVT_SOX} -n -r 22050 -c 1 -b 16 ${F}/other.wav synth 0.5 sine 880 vol 0.5
  COMMAND ${MVT_LAME} --quiet -b 64 ${F}/other.wav ${F}/other.mp3
  COMMAND ${MVT_SOX} -n -r 44100 -c 2 -b 16 ${F}/long.wav synth 20 sine 330 vol 0.5
  COMMAND ${MVT_LAME} --quiet -b 128 ${F}/long.wav ${F}/long.mp3
  COMMAND ${MVT_SOX} -n -r 44100 -c 2 -b 16 ${F}/vbr.wav synth 1 sine 330 vol 0.1 : synth 2 whitenoise vol 0.5
  COMMAND ${MVT_LAME} --quiet -V 2 -t ${F}/vbr.wav ${F}/vbr.mp3
  COMMAND ${MVT_SOX} ${F}/tone.wav ${F}/sound.ogg
  VERBATIM)
add_custom_target(mvt_sound_fixtures
  DEPENDS ${F}/tone.wav ${F}/tone.mp3 ${F}/other.mp3 ${F}/long.mp3 ${F}/vbr.mp3 ${F}/sound.ogg)

# Stand-ins for broken decoder libraries: one lacks an export, one refuses init.
foreach(kind incomplete failing)
  add_library(mpegdll_${kind} MODULE ${CMAKE_CURRENT_LIST_DIR}/StubDll.c)
  string(TOUPPER ${kind} KIND)
  target_compile_definitions(mpegdll_${kind} PRIVATE STUB_${KIND})
  target_include_directories(mpegdll_${kind} PRIVATE ${PROJECT_SOURCE_DIR}/mpegdll)
  set_target_properties(mpegdll_${kind} PROPERTIES OUTPUT_NAME mpegdll AUTOMOC OFF
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/mpegdll-${kind})
endforeach()

