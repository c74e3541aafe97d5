/*
 * Prints libzip's version and the message of one error code.
 */
#include <stdio.h>
#include <zip.h>

int main(void) {
    zip_error_t error;
    zip_error_init_with_code(&error, ZIP_ER_NOENT);
    printf("libzip %s: %s\n", zip_libzip_version(), zip_error_strerror(&error));
    zip_error_fini(&error);
    return 0;
}
