unit ReservedParamsServer;

// Server code of the IDL module ReservedParams. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, ReservedParamsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TWordsSkeleton = class(QuorvanRuntime.TCorbaDispatch, IWords)
  protected
    procedure DoTake(const &type, &label, &file, &set, &unit: Integer); virtual; abstract;
    procedure DoGive(const &begin, &end, &object: Integer; out &out: Integer); virtual; abstract;
  public
    procedure Take(const &type, &label, &file, &set, &unit: Integer);
    procedure Give(const &begin, &end, &object: Integer; out &out: Integer);
  end;

  TWords = class(TWordsSkeleton)
  // <quorvan:IWords>
  // </quorvan:IWords>
  protected
    procedure DoTake(const &type, &label, &file, &set, &unit: Integer); override;
    procedure DoGive(const &begin, &end, &object: Integer; out &out: Integer); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TWordsSkeleton

procedure TWordsSkeleton.Take(const &type, &label, &file, &set, &unit: Integer);
begin
  DoTake(&type, &label, &file, &set, &unit);
end;

procedure TWordsSkeleton.Give(const &begin, &end, &object: Integer; out &out: Integer);
begin
  DoGive(&begin, &end, &object, &out);
end;

// TWords

procedure TWords.DoTake(const &type, &label, &file, &set, &unit: Integer);
// <quorvan:IWords.Take>
begin
end;
// </quorvan:IWords.Take>

procedure TWords.DoGive(const &begin, &end, &object: Integer; out &out: Integer);
// <quorvan:IWords.Give>
begin
  &out := Default(Integer);
end;
// </quorvan:IWords.Give>

end.