# The converter in a container, for the runners that split a batch across machines (a Kubernetes
# Indexed Job, a Slurm array, GNU parallel over ssh): every machine then has the same Debian, the
# same libraries and the same installed fonts, so every slice draws the pictures one job would.
#   podman build -t rastova -f Containerfile .     (or: docker build -t rastova -f Containerfile .)
#   podman run --rm -v /shared:/shared rastova /F /shared/drawings/plan.dwg /O /shared/pictures /C /shared/job.qcf
FROM debian:12
COPY . /src/rastova
WORKDIR /src/rastova
# The packages of scripts/install-deps (fonts included), then the Release build and `make install`.
RUN scripts/install-deps \
 && make install PREFIX=/usr/local \
 && rm -rf build /var/lib/apt/lists/*
WORKDIR /work
ENTRYPOINT ["/usr/local/bin/rastova"]
