"""The sound lab's parts, one module a disc or a task; soundlab.py is its command line."""
