# The VST3 SDK 3.7.2 as Debian packages it (juce-modules-source-data), fetched
# by scripts/fetch-vst3sdk.sh into a cache folder and compiled here untouched.
include(${CMAKE_CURRENT_LIST_DIR}/CacheDir.cmake)
set(LUMBRASK_VST3SDK_DIR "${LUMBRASK_CACHE_DIR}/vst3sdk" CACHE PATH "Folder of the packaged VST3 SDK")

if(NOT EXISTS "${LUMBRASK_VST3SDK_DIR}/pluginterfaces/base/funknown.h")
  message(FATAL_ERROR "VST3 SDK not found in ${LUMBRASK_VST3SDK_DIR}: run scripts/setup.sh first")
endif()

set(_sdk "${LUMBRASK_VST3SDK_DIR}")
set(VST3SDK_SOURCES
  ${_sdk}/pluginterfaces/base/conststringtable.cpp
  ${_sdk}/pluginterfaces/base/coreiids.cpp
  ${_sdk}/pluginterfaces/base/funknown.cpp
  ${_sdk}/pluginterfaces/base/ustring.cpp
  ${_sdk}/base/source/baseiids.cpp
  ${_sdk}/base/source/fbuffer.cpp
  ${_sdk}/base/source/fdebug.cpp
  ${_sdk}/base/source/fobject.cpp
  ${_sdk}/base/source/fstreamer.cpp
  ${_sdk}/base/source/fstring.cpp
  ${_sdk}/base/source/updatehandler.cpp
  ${_sdk}/base/thread/source/flock.cpp
  ${_sdk}/public.sdk/source/common/memorystream.cpp
  ${_sdk}/public.sdk/source/common/pluginview.cpp
  ${_sdk}/public.sdk/source/vst/vstbus.cpp
  ${_sdk}/public.sdk/source/vst/vstcomponent.cpp
  ${_sdk}/public.sdk/source/vst/vstcomponentbase.cpp
  ${_sdk}/public.sdk/source/vst/vsteditcontroller.cpp
  ${_sdk}/public.sdk/source/vst/vstinitiids.cpp
  ${_sdk}/public.sdk/source/vst/vstparameters.cpp
)

# vst3sdk: interfaces, base and the public.sdk classes that the module uses.
add_library(vst3sdk STATIC ${VST3SDK_SOURCES})
target_include_directories(vst3sdk SYSTEM PUBLIC "${_sdk}")
target_compile_definitions(vst3sdk PUBLIC RELEASE=1)
target_compile_options(vst3sdk PRIVATE -w)
target_link_libraries(vst3sdk PUBLIC pthread)

# vst3sdk_hosting: the SDK's host-side helper classes, for the test host only.
add_library(vst3sdk_hosting STATIC
  ${_sdk}/public.sdk/source/vst/hosting/hostclasses.cpp
  ${_sdk}/public.sdk/source/vst/hosting/pluginterfacesupport.cpp)
target_link_libraries(vst3sdk_hosting PUBLIC vst3sdk)
target_compile_options(vst3sdk_hosting PRIVATE -w)

# Only the include folders, for code that uses the SDK's types but none of its objects.
add_library(vst3sdk_headers INTERFACE)
target_include_directories(vst3sdk_headers SYSTEM INTERFACE "${_sdk}")
target_compile_definitions(vst3sdk_headers INTERFACE RELEASE=1)
