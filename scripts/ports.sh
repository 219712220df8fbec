# shellcheck shell=bash
# Sourced by scripts/setup and scripts/test-ports: the architectures of Debian's release that the
# tests are built for, and where each one's libraries can be had.

# amd64 is built natively, the others with Debian's cross compilers and run under qemu-user.
# shellcheck disable=SC2034
portArchitectures=(amd64 arm64 armel armhf i386 ppc64el riscv64 s390x)
# Those that scripts/test runs besides amd64, and so CI: a 64-bit, a 32-bit and a big-endian one.
# ARBOLADE_TESTED_PORTS names others, or "none": the run in the Debian 13 chroot leaves them out,
# since the run that starts it has tested them (scripts/test-in-debian).
# shellcheck disable=SC2034
read -r -a testedPorts <<<"${ARBOLADE_TESTED_PORTS:-arm64 armhf s390x}"
[ "${testedPorts[*]}" != none ] || testedPorts=()

# Whether ARCH's libraries cannot be had here, so that its tests run in a Debian 13 chroot
# instead: Debian 12 has no riscv64 packages. (The others come from Debian 12's packages.)
needsDebian13Chroot() {
  local codename
  codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
  [ "$codename" = bookworm ] && [ "$1" = riscv64 ]
}
