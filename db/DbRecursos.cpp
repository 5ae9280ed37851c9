// The database scripts are resources of this library.
