/* A C header that COM IDL imports for its types: they give no unit of
 * their own, so the units of the file that imports it declare them. */
typedef struct _GUID_T {
    unsigned long Data1;
} GUID_T;
typedef GUID *LPCLSID;
typedef signed short SHORT16;
typedef unsigned __int3264 UPTR;
