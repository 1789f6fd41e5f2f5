// libScrivane.so has no load-time work and no application object of its own: the caller's
// framework (its dialog host above all) answers for it. The implementation comes whole from
// scrivaneCore; only the report interfaces and their factories are visible.
