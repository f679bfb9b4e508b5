/*
 * Entry point: all work goes to runApplication, whose status becomes the exit code.
 */
#include "app/Application.h"

int main(int argc, char **argv)
{
    return wavelore::runApplication(argc, argv);
}
