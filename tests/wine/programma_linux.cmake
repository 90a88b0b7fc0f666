# Builds the Linux personale from the same sources, for the screen-by-screen
# comparison with personale.exe under wine. Run with -DSORGENTI= -DCARTELLA=.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SORGENTI} -B ${CARTELLA} -DPERSONALE_TESTS=OFF
                        -DCMAKE_BUILD_TYPE=Release
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${CARTELLA} --target personale -j 2
                COMMAND_ERROR_IS_FATAL ANY)
