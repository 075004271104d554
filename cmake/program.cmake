# The program itself: filled in as its subsystems land.
