unit undeclared_namesServer;

// Server code of the IDL module Loose. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, undeclared_namesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TCurrentSkeleton = class(QuorvanRuntime.TCorbaDispatch, Current)
  protected
    procedure Docheck; virtual; abstract;
  public
    procedure check;
  end;

  TCurrent = class(TCurrentSkeleton)
  // <quorvan:Current>
  // </quorvan:Current>
  protected
    procedure Docheck; override;
  end;

  TBothSkeleton = class(TCurrent, Both)
  protected
    procedure Domore; virtual; abstract;
  public
    procedure more;
  end;

  TBoth = class(TBothSkeleton)
  // <quorvan:Both>
  // </quorvan:Both>
  protected
    procedure Domore; override;
  end;

  TPollSetSkeleton = class(QuorvanRuntime.TCorbaDispatch, PollSet)
  protected
    function Donext_ready(const after: Pollable; const boxed: Box): Pollable; virtual; abstract;
    procedure Doset_to_first; virtual; abstract;
    procedure Doset_nth(const n: Cardinal); virtual; abstract;
    procedure Doset_limit(const limit_: Integer); virtual; abstract;
  public
    function next_ready(const after: Pollable; const boxed: Box): Pollable;
    procedure set_to_first;
    procedure set_nth(const n: Cardinal);
    procedure set_limit(const limit_: Integer);
  end;

  TPollSet = class(TPollSetSkeleton)
  // <quorvan:PollSet>
  // </quorvan:PollSet>
  protected
    function Donext_ready(const after: Pollable; const boxed: Box): Pollable; override;
    procedure Doset_to_first; override;
    procedure Doset_nth(const n: Cardinal); override;
    procedure Doset_limit(const limit_: Integer); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TCurrentSkeleton

procedure TCurrentSkeleton.check;
begin
  Docheck;
end;

// TBothSkeleton

procedure TBothSkeleton.more;
begin
  Domore;
end;

// TPollSetSkeleton

function TPollSetSkeleton.next_ready(const after: Pollable; const boxed: Box): Pollable;
begin
  Result := Donext_ready(after, boxed);
end;

procedure TPollSetSkeleton.set_to_first;
begin
  Doset_to_first;
end;

procedure TPollSetSkeleton.set_nth(const n: Cardinal);
begin
  Doset_nth(n);
end;

procedure TPollSetSkeleton.set_limit(const limit_: Integer);
begin
  Doset_limit(limit_);
end;

// TCurrent

procedure TCurrent.Docheck;
// <quorvan:Current.check>
begin
end;
// </quorvan:Current.check>

// TBoth

procedure TBoth.Domore;
// <quorvan:Both.more>
begin
end;
// </quorvan:Both.more>

// TPollSet

function TPollSet.Donext_ready(const after: Pollable; const boxed: Box): Pollable;
// <quorvan:PollSet.next_ready>
begin
  Result := Default(Pollable);
end;
// </quorvan:PollSet.next_ready>

procedure TPollSet.Doset_to_first;
// <quorvan:PollSet.set_to_first>
begin
end;
// </quorvan:PollSet.set_to_first>

procedure TPollSet.Doset_nth(const n: Cardinal);
// <quorvan:PollSet.set_nth>
begin
end;
// </quorvan:PollSet.set_nth>

procedure TPollSet.Doset_limit(const limit_: Integer);
// <quorvan:PollSet.set_limit>
begin
end;
// </quorvan:PollSet.set_limit>

end.