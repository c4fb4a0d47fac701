// Grid exporters.
