/* A C header that COM IDL imports: no IDL unit of its own. */
#define COLOR_DEPTH 24
