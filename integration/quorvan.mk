# quorvan.mk: Pascal units generated from IDL by quorvanc, in a GNU Make build.
#
#   QUORVAN_IDL := bank.idl inventory.idl   # the IDL files (required)
#   QUORVAN_DIR := generated                # where the units go (the default)
#   include /usr/share/quorvan/quorvan.mk
#
#   program: program.pas $(QUORVAN_UNITS)
#   	fpc -Mdelphi -Fu$(QUORVAN_DIR) -Fu$(QUORVAN_RUNTIME_DIR) -FUunits -o$@ program.pas
#
# Optional: QUORVANC (the program, default quorvanc on the PATH) and
# QUORVAN_TEMPLATE (a template file of your own; security.txt lies beside it).
#
# QUORVAN_UNITS names the generated units; the templates choose the names, so
# quorvanc is asked for them (--dry-run) when the Makefile is read. The units
# are made again when an IDL file, a file it includes, the template or the
# security list changes: quorvanc --depfile records what each run read.
# Needs GNU Make 4.3 or later (grouped targets).

ifndef QUORVAN_IDL
$(error Set QUORVAN_IDL to the IDL files before including quorvan.mk)
endif

# The rules below must not become the including Makefile's default goal.
quorvan_default_goal := $(.DEFAULT_GOAL)

QUORVANC ?= quorvanc
QUORVAN_DIR ?= generated
# The runtime unit and its Lazarus package, installed beside this file.
QUORVAN_RUNTIME_DIR ?= $(abspath $(dir $(lastword $(MAKEFILE_LIST)))runtime)

quorvan_args = generate $(QUORVAN_IDL) $(if $(QUORVAN_TEMPLATE),--template $(QUORVAN_TEMPLATE)) \
  --dir $(QUORVAN_DIR) --force
quorvan_depfile = $(QUORVAN_DIR)/.quorvan.d

QUORVAN_UNITS := $(shell $(QUORVANC) $(quorvan_args) --dry-run)
ifeq ($(strip $(QUORVAN_UNITS)),)
$(error $(QUORVANC) $(quorvan_args) --dry-run named no units; run it to see why)
endif

$(QUORVAN_UNITS) &: $(QUORVAN_IDL) $(QUORVAN_TEMPLATE)
	@mkdir -p $(QUORVAN_DIR)
	$(QUORVANC) $(quorvan_args) --depfile $(quorvan_depfile)

-include $(quorvan_depfile)

.PHONY: quorvan-clean
quorvan-clean:
	rm -f $(QUORVAN_UNITS) $(quorvan_depfile)

.DEFAULT_GOAL := $(quorvan_default_goal)
