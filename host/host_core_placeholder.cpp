namespace corvane_host {}
