// Payment reference composer.
