/*
 * Creates and frees one libcurl handle and prints the library version.
 */
#include <stdio.h>
#include <curl/curl.h>

int main(void) {
    CURL* curl = curl_easy_init();
    if (!curl) return 1;
    puts(curl_version());
    curl_easy_cleanup(curl);
    return 0;
}
