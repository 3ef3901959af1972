#!/bin/sh
# Runs a command without root's power to read and write every file, so a test can meet a
# file it may not read: as root, it drops CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the
# command's capabilities; as anyone else it runs the command as it is.
# For a whole test program, its threads and the programs it starts: a window test with
# threads cannot fork into another user the way settings_save_test does for one save. Here
# the test stays the owner of its files and still reads the build and source trees.
# Usage: without_root_file_access.sh COMMAND [ARGS...]
if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --bounding-set=-dac_override,-dac_read_search -- "$@"
fi
exec "$@"
