# A build of the whole program and its tests under the compiler's
# sanitizers (scripts/sanitize.sh):
#   -DNOTELOOM_SANITIZE=address,undefined   memory errors, leaks, undefined behaviour
#   -DNOTELOOM_SANITIZE=thread              data races
# The first error ends the program (-fno-sanitize-recover=all), so a test
# cannot pass over one. Third-party libraries stay as installed; their own
# findings are suppressed by the files in scripts/sanitizers/.
set(NOTELOOM_SANITIZE "" CACHE STRING
    "Sanitizers for every target, e.g. address,undefined or thread (empty: none)")

if(NOTELOOM_SANITIZE)
  if(NOTELOOM_SANITIZE MATCHES "thread" AND NOTELOOM_SANITIZE MATCHES "address")
    message(FATAL_ERROR "NOTELOOM_SANITIZE: thread and address cannot be combined")
  endif()
  add_compile_options(-fsanitize=${NOTELOOM_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${NOTELOOM_SANITIZE})
endif()
