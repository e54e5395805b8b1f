/*
 * Entry point: passes the arguments to start_program and returns its exit code.
 */
#include "app/application.h"

int main(int argc, char **argv)
{
    return lorvane::app::start_program(argc, argv);
}
