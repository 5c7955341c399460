# The folder that the fetch scripts (scripts/fetch-*.sh) fill: $LUMBRASK_CACHE, else
# $XDG_CACHE_HOME/lumbrask, else ~/.cache/lumbrask, as the scripts decide it.
include_guard(GLOBAL)
if(DEFINED ENV{LUMBRASK_CACHE})
  set(LUMBRASK_CACHE_DIR "$ENV{LUMBRASK_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(LUMBRASK_CACHE_DIR "$ENV{XDG_CACHE_HOME}/lumbrask")
else()
  set(LUMBRASK_CACHE_DIR "$ENV{HOME}/.cache/lumbrask")
endif()
